package android.view;

/** The test's window for a View stand-in, through its package hooks: attach, visibility, detach. */
public final class Windows {
    private Windows() {}

    /** The view added to a window of that visibility (View.VISIBLE, INVISIBLE or GONE). */
    public static void attach(View view, int windowVisibility) {
        view.dispatchAttachedToWindow(windowVisibility);
    }

    /** The window becomes visible or not (the Activity started or stopped). */
    public static void setVisibility(View view, int windowVisibility) {
        view.dispatchWindowVisibility(windowVisibility);
    }

    public static void detach(View view) {
        view.dispatchDetachedFromWindow();
    }
}
