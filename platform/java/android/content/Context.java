package android.content;

import android.content.res.Resources;
import android.content.res.TypedArray;
import android.util.AttributeSet;

/**
 * Desktop stand-in for Android's Context: what a view is made with, its
 * resources, its settings' resolver and a layout element's attributes. Only
 * the real class's members (made concrete here); make one with
 * {@code new Context() {}}.
 */
public abstract class Context {
    private final Resources resources = new Resources();
    private final ContentResolver resolver = new ContentResolver(this);

    public Context() {}

    public Resources getResources() {
        return resources;
    }

    public ContentResolver getContentResolver() {
        return resolver;
    }

    public final TypedArray obtainStyledAttributes(AttributeSet set, int[] attrs) {
        return TypedArray.fromAttributes(set, attrs);
    }
}
