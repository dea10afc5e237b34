package android.util;

/**
 * Desktop stand-in for Android's AttributeSet: the attributes of a layout's
 * element, by index, as a test writes them. Only the real interface's
 * methods that the desktop's TypedArray reads.
 */
public interface AttributeSet {
    int getAttributeCount();

    /** The attribute's resource id (R.attr), or 0. */
    int getAttributeNameResource(int index);

    int getAttributeResourceValue(int index, int defaultValue);

    boolean getAttributeBooleanValue(int index, boolean defaultValue);

    int getAttributeIntValue(int index, int defaultValue);
}
