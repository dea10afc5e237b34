package android.graphics;

import android.content.res.Resources;

/**
 * Desktop stand-in for Android's BitmapFactory: decodeResource gives the
 * test's picture of the id (the desktop decodes nothing), or null as for a
 * resource that is no bitmap. Options as the real class's, with the fields
 * the host sets.
 */
public class BitmapFactory {
    public BitmapFactory() {}

    public static class Options {
        public boolean inScaled = true;
        public Bitmap.Config inPreferredConfig = Bitmap.Config.ARGB_8888;

        public Options() {}
    }

    public static Bitmap decodeResource(Resources res, int id, Options opts) {
        return res.desktopBitmap(id);
    }
}
