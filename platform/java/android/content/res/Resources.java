package android.content.res;

import android.graphics.Bitmap;
import java.util.HashMap;
import java.util.Map;

/**
 * Desktop stand-in for Android's Resources: a test's pictures by resource
 * id, for BitmapFactory.decodeResource. No member of the real class; the
 * desktop's own are marked.
 */
public class Resources {
    private final Map<Integer, Bitmap> bitmaps = new HashMap<>();

    /** The picture a drawable resource decodes to (desktop only). */
    public synchronized void putDesktopBitmap(int id, Bitmap bitmap) {
        bitmaps.put(id, bitmap);
    }

    /** The picture of a drawable resource, or null (desktop only). */
    public synchronized Bitmap desktopBitmap(int id) {
        return bitmaps.get(id);
    }
}
