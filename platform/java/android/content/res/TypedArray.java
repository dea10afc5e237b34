package android.content.res;

import android.util.AttributeSet;

/**
 * Desktop stand-in for Android's TypedArray: the values of a styleable's
 * attributes (by the styleable's index) that a layout element sets. The
 * desktop has no themes or styles: the values are the element's own.
 */
public class TypedArray {
    private final AttributeSet set;
    private final int[] at;  // per styleable index, the attribute's index in the set, or -1

    private TypedArray(AttributeSet set, int[] attrs) {
        this.set = set;
        at = new int[attrs.length];
        for (int i = 0; i < attrs.length; i++) {
            at[i] = -1;
            for (int j = 0; set != null && j < set.getAttributeCount(); j++) {
                if (set.getAttributeNameResource(j) == attrs[i]) at[i] = j;
            }
        }
    }

    /** What Context.obtainStyledAttributes gives on the desktop (no such member on Android). */
    public static TypedArray fromAttributes(AttributeSet set, int[] attrs) {
        return new TypedArray(set, attrs);
    }

    public boolean hasValue(int index) {
        return at[index] >= 0;
    }

    public int getResourceId(int index, int defValue) {
        return hasValue(index) ? set.getAttributeResourceValue(at[index], defValue) : defValue;
    }

    public boolean getBoolean(int index, boolean defValue) {
        return hasValue(index) ? set.getAttributeBooleanValue(at[index], defValue) : defValue;
    }

    public int getColor(int index, int defValue) {
        return hasValue(index) ? set.getAttributeIntValue(at[index], defValue) : defValue;
    }

    public void recycle() {}
}
