package android.util;

/**
 * Desktop stand-in for Android's Log: error messages go to the standard error
 * stream as "E/tag: message". Only the real class's members that the
 * renderer uses.
 */
public final class Log {
    private Log() {}

    /** As on Android: the number of bytes written. */
    public static int e(String tag, String msg) {
        String line = "E/" + tag + ": " + msg;
        System.err.println(line);
        return line.length() + 1;
    }
}
