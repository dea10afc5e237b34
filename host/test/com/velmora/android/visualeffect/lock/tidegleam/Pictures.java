package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/** Test pictures as RGBA bytes (rows top to bottom), as bitmaps and as PNG files. */
final class Pictures {
    private Pictures() {}

    static Bitmap uniformBitmap(int[] rgb) {
        return uniformBitmap(rgb[0], rgb[1], rgb[2]);
    }

    static Bitmap uniformBitmap(int r, int g, int b) {
        Bitmap bitmap = Bitmap.createBitmap(8, 8, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) bitmap.setPixelRgba(x, y, r, g, b, 255);
        }
        return bitmap;
    }

    /** An opaque picture with detail at every scale, so refraction and highlights show. */
    static byte[] pattern(int width, int height, int seed) {
        byte[] rgba = new byte[width * height * 4];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int at = (y * width + x) * 4;
                double u = (double) x / width, v = (double) y / height;
                int stripes = ((x / 6 + y / 9 + seed) & 1) * 40;
                rgba[at] = (byte) (30 + 150 * v + stripes);
                rgba[at + 1] = (byte) (60 + 100 * (0.5 + 0.5 * Math.sin(17 * u + 5 * v + seed)));
                rgba[at + 2] = (byte) (90 + 120 * u * (1 - v) + ((x * 7 + y * 13 + seed) % 23));
                rgba[at + 3] = (byte) 255;
            }
        }
        return rgba;
    }

    static Bitmap bitmap(byte[] rgba, int width, int height) {
        Bitmap bitmap = Bitmap.createBitmap(width, height, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                int at = (y * width + x) * 4;
                bitmap.setPixelRgba(x, y, rgba[at] & 0xff, rgba[at + 1] & 0xff, rgba[at + 2] & 0xff,
                        rgba[at + 3] & 0xff);
            }
        }
        return bitmap;
    }

    static void writePng(File file, byte[] rgba, int width, int height) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_4BYTE_ABGR);
        int[] samples = new int[rgba.length];
        for (int i = 0; i < rgba.length; i++) samples[i] = rgba[i] & 0xff;
        image.getRaster().setPixels(0, 0, width, height, samples);
        if (!ImageIO.write(image, "png", file)) throw new IOException("no PNG writer");
    }

    /** An RGBA PNG's pixels, rows top to bottom. */
    static byte[] readPng(File file, int width, int height) throws IOException {
        BufferedImage image = ImageIO.read(file);
        if (image == null || image.getWidth() != width || image.getHeight() != height
                || image.getRaster().getNumBands() != 4) {
            throw new IOException(file + ": not a " + width + " x " + height + " RGBA picture");
        }
        int[] samples = image.getRaster().getPixels(0, 0, width, height, (int[]) null);
        byte[] rgba = new byte[samples.length];
        for (int i = 0; i < samples.length; i++) rgba[i] = (byte) samples[i];
        return rgba;
    }

    /** GL's rows (bottom to top) in picture order (top to bottom). */
    static byte[] flipRows(byte[] rgba, int width, int height) {
        byte[] flipped = new byte[rgba.length];
        int row = width * 4;
        for (int y = 0; y < height; y++) System.arraycopy(rgba, (height - 1 - y) * row, flipped, y * row, row);
        return flipped;
    }

    /** Mean red, green and blue (0 to 1) of a square patch around (x, y), y down, of GL rows of a surface. */
    static double[] patchMean(byte[] glRows, int width, int height, int x, int y, int half) {
        double[] mean = new double[3];
        int n = 0;
        for (int py = Math.max(0, y - half); py < Math.min(height, y + half); py++) {
            int row = height - 1 - py;
            for (int px = Math.max(0, x - half); px < Math.min(width, x + half); px++) {
                int at = (row * width + px) * 4;
                for (int c = 0; c < 3; c++) mean[c] += (glRows[at + c] & 0xff) / 255.0;
                n++;
            }
        }
        for (int c = 0; c < 3; c++) mean[c] /= n;
        return mean;
    }

    static double sum(double[] rgb) {
        return rgb[0] + rgb[1] + rgb[2];
    }

    /** The largest difference of one channel between two frames, in 1/255. */
    static int largestDifference(byte[] a, byte[] b) {
        int largest = 0;
        for (int i = 0; i < a.length; i++) largest = Math.max(largest, Math.abs((a[i] & 0xff) - (b[i] & 0xff)));
        return largest;
    }
}
