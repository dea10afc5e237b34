package android.content;

/** Desktop stand-in for Android's ContentResolver (abstract there): what Settings reads through. */
public class ContentResolver {
    public ContentResolver(Context context) {}
}
