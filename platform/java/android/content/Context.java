package android.content;

/**
 * Desktop stand-in for Android's Context: what a view is made with. No
 * members beyond the real class's public constructor; make one with
 * {@code new Context() {}}.
 */
public abstract class Context {
    public Context() {}
}
