package android.content;

/** Desktop stand-in for Android's ContentResolver: what Settings reads through. */
public abstract class ContentResolver {
    public ContentResolver(Context context) {}
}
