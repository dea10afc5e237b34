package android.graphics;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Desktop stand-in for Android's Bitmap: width, height, row stride, a config and
 * a direct buffer of pixels, read by the desktop bitmap API through JNI.
 */
public final class Bitmap {
    public enum Config {
        ALPHA_8(8, 1), RGB_565(4, 2), ARGB_4444(7, 2), ARGB_8888(1, 4);

        final int nativeFormat;
        final int bytesPerPixel;

        Config(int nativeFormat, int bytesPerPixel) {
            this.nativeFormat = nativeFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    // Read by the native bitmap API; names and types are part of that contract.
    private final int width;
    private final int height;
    private final int stride;
    private final int nativeFormat;
    private final ByteBuffer pixels;
    private int lockCount;
    private final Config config;

    private Bitmap(int width, int height, int stride, Config config, ByteBuffer pixels) {
        this.width = width;
        this.height = height;
        this.stride = stride;
        this.config = config;
        this.nativeFormat = config.nativeFormat;
        this.pixels = pixels;
    }

    public static Bitmap createBitmap(int width, int height, Config config) {
        return createBitmap(width, height, width * config.bytesPerPixel, config);
    }

    /** A bitmap whose rows are {@code stride} bytes apart (padding after each row). */
    public static Bitmap createBitmap(int width, int height, int stride, Config config) {
        ByteBuffer buffer = ByteBuffer.allocateDirect(stride * height).order(ByteOrder.nativeOrder());
        return new Bitmap(width, height, stride, config, buffer);
    }

    /** A bitmap whose pixels cannot be locked (a heap buffer has no native address). */
    public static Bitmap createUnlockable(int width, int height) {
        return new Bitmap(width, height, width * 4, Config.ARGB_8888, ByteBuffer.allocate(width * height * 4));
    }

    public int getWidth() { return width; }
    public int getHeight() { return height; }
    public int getRowBytes() { return stride; }
    public Config getConfig() { return config; }
    public boolean isLocked() { return lockCount > 0; }

    /** Sets one pixel of an ARGB_8888 bitmap from 8-bit red, green, blue and alpha. */
    public void setPixelRgba(int x, int y, int r, int g, int b, int a) {
        int at = y * stride + x * 4;
        pixels.put(at, (byte) r);
        pixels.put(at + 1, (byte) g);
        pixels.put(at + 2, (byte) b);
        pixels.put(at + 3, (byte) a);
    }

    /** Fills the padding bytes after each row (for stride tests). */
    public void fillPadding(byte value) {
        for (int y = 0; y < height; y++) {
            for (int at = y * stride + width * config.bytesPerPixel; at < (y + 1) * stride; at++) {
                pixels.put(at, value);
            }
        }
    }
}
