package android.view;

import android.content.Context;
import android.content.res.Resources;
import android.util.AttributeSet;

/**
 * Desktop stand-in for Android's View: its context, resources and the window callbacks
 * a view overrides, with the real class's order of them. The desktop has no
 * window: a test plays it through the package's hooks (attached with a
 * window visibility, the visibility changed, detached). Every public and
 * protected member is one of the real class's, with its signature and
 * constant values.
 */
public class View {
    public static final int VISIBLE = 0;
    public static final int INVISIBLE = 4;
    public static final int GONE = 8;

    private final Context context;
    private boolean attached;
    private int windowVisibility = GONE;

    public View(Context context) {
        this.context = context;
    }

    public View(Context context, AttributeSet attrs) {
        this(context);
    }

    public final Context getContext() {
        return context;
    }

    public Resources getResources() {
        return context.getResources();
    }

    /** The window's visibility; GONE while detached. */
    public int getWindowVisibility() {
        return attached ? windowVisibility : GONE;
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    protected void onAttachedToWindow() {}

    protected void onDetachedFromWindow() {}

    protected void onWindowVisibilityChanged(int visibility) {}

    // ------------------------------------------------ the test's window hooks

    /** As the real view's attach: onAttachedToWindow, then the window's visibility unless GONE. */
    void dispatchAttachedToWindow(int visibility) {
        attached = true;
        windowVisibility = visibility;
        onAttachedToWindow();
        if (visibility != GONE) onWindowVisibilityChanged(visibility);
    }

    void dispatchWindowVisibility(int visibility) {
        windowVisibility = visibility;
        onWindowVisibilityChanged(visibility);
    }

    /** As the real view's detach: the window GONE first (unless it was), then onDetachedFromWindow. */
    void dispatchDetachedFromWindow() {
        if (!attached) return;
        if (windowVisibility != GONE) onWindowVisibilityChanged(GONE);
        windowVisibility = GONE;
        attached = false;
        onDetachedFromWindow();
    }
}
