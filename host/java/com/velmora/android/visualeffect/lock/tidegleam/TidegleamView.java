package com.velmora.android.visualeffect.lock.tidegleam;

import android.content.Context;
import android.content.res.TypedArray;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import android.opengl.GLSurfaceView;
import android.provider.Settings;
import android.util.AttributeSet;
import android.util.Log;
import android.view.MotionEvent;
import java.util.ArrayList;

/**
 * The Tidegleam effect as a view: a {@link GLSurfaceView} with a
 * {@link TidegleamRenderer} inside, for a layout.
 *
 * <pre>{@code
 * <com.velmora.android.visualeffect.lock.tidegleam.TidegleamView
 *     android:layout_width="match_parent" android:layout_height="match_parent"
 *     app:tidegleamBackground="@drawable/lake"
 *     app:tidegleamWaterTexture="@drawable/caustics" />
 * }</pre>
 *
 * <p>Attributes: {@code tidegleamBackground}, {@code tidegleamAlternateBackground},
 * {@code tidegleamWaterTexture} (drawables, decoded unscaled as ARGB_8888;
 * none: black, no highlights, no alternate), {@code tidegleamInk} (default
 * true) and {@code tidegleamInkColor}. Each has a setter; {@link #getRenderer()}
 * gives the rest of the renderer's API (shading, the alternate's choice,
 * clear ink, the refusal listener).
 *
 * <p>Lifecycle by itself: it draws while it is attached to a window that is
 * visible, and pauses its frames and its GL thread (keeping the GL context)
 * when the window becomes invisible (the Activity stopped) or the view is
 * detached (which ends its GL thread); visible again, it goes on where it
 * was. {@link #onPause()} and {@link #onResume()} from the app also pause and
 * resume it, and do no harm beside the view's own rule. UI thread.
 *
 * <p>The library holds one effect per process: of the views that are
 * visible, the one that became visible last draws; the others pause and give
 * up their GL context, and draw again (in a new context, with the ink clear)
 * when they are the last visible one again.
 *
 * <p>Touches: the first finger goes to the water ({@link #setInteractive}
 * false leaves every touch to the app). Reduced motion: where the user has
 * turned animations off (the animator duration scale is 0, "Remove
 * animations"), the picture stays still and touches make no ripples or ink;
 * {@link #setReducedMotion(Boolean)} overrides the system's setting, which
 * the view reads when it becomes visible.
 */
public class TidegleamView extends GLSurfaceView {
    // Views that are attached to a visible window, in the order they became
    // so; the last draws. UI thread only, as every View callback.
    private static final ArrayList<TidegleamView> visibleViews = new ArrayList<TidegleamView>();
    // Views attached to a window (each with a GL thread).
    private static final ArrayList<TidegleamView> liveViews = new ArrayList<TidegleamView>();

    private final TidegleamRenderer renderer;
    private boolean attached;
    private boolean windowVisible;
    private boolean appPaused;
    private boolean running = true;  // what the GL thread and the frame pacing were last told
    private boolean holdsContext;    // its GL thread may keep a context with the library's objects
    private boolean interactive = true;
    private Boolean reducedMotionSet;  // null: the system's
    private boolean reducedMotion;

    public TidegleamView(Context context) {
        this(context, null);
    }

    public TidegleamView(Context context, AttributeSet attrs) {
        super(context, attrs);
        renderer = new TidegleamRenderer(blackPicture(), blackPicture(), null);
        if (attrs != null) takeAttributes(context, attrs);
        setPreserveEGLContextOnPause(true);
        renderer.attachTo(this);
        reducedMotion = systemReducesMotion();
    }

    private void takeAttributes(Context context, AttributeSet attrs) {
        TypedArray a = context.obtainStyledAttributes(attrs, R.styleable.TidegleamView);
        try {
            Bitmap water = decoded(a, R.styleable.TidegleamView_tidegleamWaterTexture);
            if (water != null) renderer.setBitmap(0, water);
            Bitmap background = decoded(a, R.styleable.TidegleamView_tidegleamBackground);
            if (background != null) renderer.setBitmap(1, background);
            Bitmap alternate = decoded(a, R.styleable.TidegleamView_tidegleamAlternateBackground);
            if (alternate != null) renderer.setBitmap(2, alternate);
            renderer.setInkEnabled(a.getBoolean(R.styleable.TidegleamView_tidegleamInk,
                    TidegleamRenderer.DEFAULT_INK_ENABLED));
            if (a.hasValue(R.styleable.TidegleamView_tidegleamInkColor)) {
                setInkColor(a.getColor(R.styleable.TidegleamView_tidegleamInkColor, 0));
            }
        } finally {
            a.recycle();
        }
    }

    /** The drawable of a reference attribute, unscaled (res/drawable-nodpi or not); null when none or no bitmap. */
    private Bitmap decoded(TypedArray a, int index) {
        int id = a.getResourceId(index, 0);
        if (id == 0) return null;
        BitmapFactory.Options unscaled = new BitmapFactory.Options();
        unscaled.inScaled = false;
        unscaled.inPreferredConfig = Bitmap.Config.ARGB_8888;
        Bitmap bitmap = BitmapFactory.decodeResource(getResources(), id, unscaled);
        if (bitmap == null || bitmap.getConfig() != Bitmap.Config.ARGB_8888) {
            Log.e(TidegleamRenderer.LOG_TAG, "drawable 0x" + Integer.toHexString(id)
                    + " of a TidegleamView attribute is no ARGB_8888 bitmap; left out");
            return null;
        }
        return bitmap;
    }

    private static Bitmap blackPicture() {
        return Bitmap.createBitmap(1, 1, Bitmap.Config.ARGB_8888);
    }

    /** The renderer inside, for the rest of its API. Its attachTo has been called: do not call it again. */
    public TidegleamRenderer getRenderer() {
        return renderer;
    }

    // ---------------------------------------------------------------- pictures

    /** The background (ARGB_8888; see {@link TidegleamRenderer#setBitmap}). */
    public void setBackgroundPicture(Bitmap background) {
        renderer.setBitmap(1, background);
    }

    /** The alternate background, drawn when the renderer's setAlternateBackground(true); null: none. */
    public void setAlternateBackgroundPicture(Bitmap alternate) {
        renderer.setBitmap(2, alternate);
    }

    /** The water texture, whose light makes the highlights (ARGB_8888). */
    public void setWaterTexture(Bitmap waterTexture) {
        renderer.setBitmap(0, waterTexture);
    }

    /** Ink dropped by the finger (default on). */
    public void setInkEnabled(boolean enabled) {
        renderer.setInkEnabled(enabled);
    }

    /** The ink colour as a colour int (0xAARRGGBB; alpha is not used). */
    public void setInkColor(int color) {
        renderer.setInkColor(((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f,
                (color & 0xff) / 255.0f);
    }

    // ----------------------------------------------------------------- touches

    /** False: the view takes no touch, and the app may queue its own through the renderer. Default true. */
    public void setInteractive(boolean interactive) {
        this.interactive = interactive;
    }

    public boolean isInteractive() {
        return interactive;
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        if (!interactive || reducedMotion || !isDrawingView()) return super.onTouchEvent(event);
        return renderer.queueTouch(event);
    }

    // ----------------------------------------------------------- reduced motion

    /** True: still picture, no ripples or ink; false: the effect whatever the system says; null: the system's. */
    public void setReducedMotion(Boolean reduced) {
        reducedMotionSet = reduced;
        updateReducedMotion();
    }

    /** Whether motion is reduced now (set, or the system's as read when the view last became visible). */
    public boolean isReducedMotion() {
        return reducedMotion;
    }

    private boolean systemReducesMotion() {
        if (reducedMotionSet != null) return reducedMotionSet;
        return Settings.Global.getFloat(getContext().getContentResolver(),
                Settings.Global.ANIMATOR_DURATION_SCALE, 1.0f) == 0.0f;
    }

    private void updateReducedMotion() {
        boolean reduced = systemReducesMotion();
        if (reduced && !reducedMotion) renderer.calmWater();
        reducedMotion = reduced;
    }

    // --------------------------------------------------------------- lifecycle

    /** As GLSurfaceView's, from the app's onPause: the view pauses until {@link #onResume()}. */
    @Override
    public void onPause() {
        appPaused = true;
        applyRunning();
    }

    /** As GLSurfaceView's, from the app's onResume: the view draws again when its own rule lets it. */
    @Override
    public void onResume() {
        appPaused = false;
        applyRunning();
    }

    @Override
    protected void onAttachedToWindow() {
        super.onAttachedToWindow();  // after a detach, a new GL thread: unpaused
        attached = true;
        running = true;  // so the renderer's pacing too, whatever it was told while detached
        renderer.onResume();
        holdsContext = true;
        liveViews.add(this);
        visibilityChanged();
    }

    @Override
    protected void onDetachedFromWindow() {
        attached = false;
        liveViews.remove(this);
        visibilityChanged();
        super.onDetachedFromWindow();  // the GL thread ends
    }

    @Override
    protected void onWindowVisibilityChanged(int visibility) {
        super.onWindowVisibilityChanged(visibility);
        windowVisible = visibility == VISIBLE;
        if (windowVisible) updateReducedMotion();
        visibilityChanged();
    }

    private boolean isDrawingView() {
        return !visibleViews.isEmpty() && visibleViews.get(visibleViews.size() - 1) == this;
    }

    private void visibilityChanged() {
        boolean visible = attached && windowVisible;
        if (visible != visibleViews.contains(this)) {
            if (visible) {
                visibleViews.add(this);
            } else {
                visibleViews.remove(this);
            }
        }
        if (!attached) holdsContext = false;  // the GL thread ends with its context
        // Those that stop first, so that the one that starts finds no other
        // context with the library's objects in it.
        TidegleamView drawing = visibleViews.isEmpty() ? null : visibleViews.get(visibleViews.size() - 1);
        if (drawing != this) applyRunning();
        for (TidegleamView view : new ArrayList<TidegleamView>(visibleViews)) {
            if (view != drawing) view.applyRunning();
        }
        if (drawing != null) drawing.applyRunning();
    }

    private void applyRunning() {
        boolean draw = attached && windowVisible && !appPaused && isDrawingView();
        if (draw == running) return;
        running = draw;
        if (draw) {
            for (TidegleamView other : liveViews) {
                if (other != this && other.holdsContext && !other.running) other.releaseContext();
            }
            holdsContext = true;
            super.onResume();
            renderer.onResume();
            return;
        }
        renderer.onPause();
        if (!attached) return;  // the GL thread is ending
        // A view that yields to another gives up its context, in which the
        // library's GL objects are: the other builds the effect in its own.
        // Paused for itself (its window or the app), it keeps the context.
        boolean yields = windowVisible && !appPaused;
        setPreserveEGLContextOnPause(!yields);
        super.onPause();
        setPreserveEGLContextOnPause(true);
        holdsContext = !yields;
    }

    /**
     * A paused view's GL thread lets its kept context go: resumed and paused
     * again without preserving it. Without a surface (its window invisible)
     * it draws nothing meanwhile; with one, a frame of its own effect.
     */
    private void releaseContext() {
        holdsContext = false;
        if (!attached) return;
        setPreserveEGLContextOnPause(false);
        super.onResume();
        super.onPause();
        setPreserveEGLContextOnPause(true);
    }
}
