package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;
import android.opengl.GLSurfaceView;
import android.util.Log;
import android.view.Choreographer;
import android.view.MotionEvent;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The Tidegleam effect as a {@link GLSurfaceView.Renderer}: attach it to a
 * GLSurfaceView with {@link #attachTo(GLSurfaceView)} and forward the view's
 * touches to {@link #queueTouch(MotionEvent)}. It owns the host's side of the effect:
 * the two water grids, the water mesh, the per-vertex height triples, the
 * matrix and the shading values, and calls {@link NativeForTidegleam} only on
 * the render thread.
 *
 * <p>What each callback calls, in order:
 * <table>
 * <caption>Native calls per GLSurfaceView callback</caption>
 * <tr><th>callback</th><th>native calls</th></tr>
 * <tr><td>{@code onSurfaceCreated} (a new GL context)</td>
 *     <td>{@code onInitUVHBuffer}; {@code LoadTextures} for slot 0 (water texture), 1 (background),
 *     2 (alternate background)</td></tr>
 * <tr><td>{@code onSurfaceChanged} (a size: after every new context, every resume, a rotation)</td>
 *     <td>a new size, or the first size in a new context: {@code onInitSetting(width, height, inkEnabled)};
 *     {@code onInitGPU}; {@code initWaters} for the mesh of that size (arrays made here, when the size
 *     changes). The same size in the same context (a resume with the context kept): nothing, so the ink
 *     and the water carry on</td></tr>
 * <tr><td>{@code onDrawFrame}</td>
 *     <td>settings changed since the last frame: a new ink switch {@code onInitSetting} and
 *     {@code onInitGPU}, a new bitmap {@code LoadTextures}; then the queued events in their order,
 *     {@code onTouch} for each touch and {@code clearInkValue} for each {@link #clearInk()};
 *     {@code ripple} where the finger landed, moved, rests or lifted; {@code move} over the two
 *     grids, with its calm test for the still rule; the height triples and the matrix (in Java);
 *     {@code onDrawFrame} with the mesh, the shading values, the ink colour and the background
 *     choice</td></tr>
 * </table>
 *
 * <p>Frames: attached, the renderer asks the view for at most 60 frames a
 * second, paced by the UI thread's vsyncs, and for none while the effect is
 * still ({@link #isStill()}: the water and the ink have settled and nothing
 * waits to be drawn). Set with {@code setRenderer} in continuous mode
 * instead, it draws every frame the view asks for, as many as the display
 * has.
 *
 * <p>Threads: the three callbacks run on GLSurfaceView's render thread.
 * {@link #queueTouch}, {@link #clearInk} and the setters may be called on any
 * thread (the UI thread, typically): they record what to do, and the next
 * frame does it on the render thread. A setting takes effect at the next
 * frame.
 *
 * <p>Context loss: every new context gets its GL objects and the three
 * bitmaps again; the water, the settings and a finger that is down carry on,
 * and the ink starts clear. A size change (a rotation) sets the library up
 * for the new size, so the ink starts clear too, and makes a mesh of the new
 * shape with the water calm; the context, the bitmaps and the settings stay.
 */
public class TidegleamRenderer implements GLSurfaceView.Renderer {
    /**
     * Told when the library refuses a bitmap (see {@link #setBitmapRefusedListener}).
     */
    public interface BitmapRefusedListener {
        /**
         * Called on the render thread (GLSurfaceView's GL thread), inside
         * {@code onSurfaceCreated} or {@code onDrawFrame}: post to the UI
         * thread to show anything, and return quickly. {@code slot} is 0
         * (water texture), 1 (background) or 2 (alternate background);
         * {@code result} is {@link NativeForTidegleam#LoadTextures}' negative
         * answer: -1 for a bitmap wider or higher than GL_MAX_TEXTURE_SIZE (or
         * one GL refuses), -3 when there is no memory for it. The slot keeps
         * its previous picture (black when it had none).
         */
        void onBitmapRefused(int slot, int result);
    }

    /** Touch action codes of {@link #queueTouch(float, float, int, float)}, as NativeForTidegleam's. */
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;

    /**
     * The shading values of a frame; the defaults are the preview's. Change a
     * copy and hand it to {@link #setShading(Shading)}.
     */
    public static final class Shading {
        /** Refraction of the background through the water's slopes: 1 none, more bends more. */
        public float refractiveIndex = 1.33f;
        /** Factor on {@link #alphaRatio1Base}. */
        public float blend = 1.0f;
        /** Strength of the water texture's highlights on the background. */
        public float alphaRatio1Base = 0.20f;
        /** Passed on to the library; no effect on the picture. */
        public float alphaRatio2Base = 0.0f;
        /** Extra highlight on slopes that face the light. */
        public float fresnelRatio = 1.0f;
        /** Factor on the specular term (which is clamped to at least 1). */
        public float specularRatio = 3.0f;
        /** Sharpness of the specular highlight. */
        public float exponent = 20.0f;

        public Shading() {}

        public Shading(Shading other) {
            set(other);
        }

        void set(Shading o) {
            refractiveIndex = o.refractiveIndex;
            blend = o.blend;
            alphaRatio1Base = o.alphaRatio1Base;
            alphaRatio2Base = o.alphaRatio2Base;
            fresnelRatio = o.fresnelRatio;
            specularRatio = o.specularRatio;
            exponent = o.exponent;
        }

        boolean allFinite() {
            return finite(refractiveIndex) && finite(blend) && finite(alphaRatio1Base) && finite(alphaRatio2Base)
                    && finite(fresnelRatio) && finite(specularRatio) && finite(exponent);
        }
    }

    // The host's water, the preview's numbers (tools/preview; the Java host
    // test holds the two hosts to the same numbers and frames).
    static final float DAMPING = 0.975f;
    static final float WAVE_SPEED = 0.22f;
    static final float RIPPLE_STRENGTH = 2.0f;
    static final float LAND_RIPPLE_SHARE = 1.0f;
    static final float MOVE_RIPPLE_SHARE = 0.35f;
    static final float HOLD_RIPPLE_SHARE = 0.15f;
    static final float LIFT_RIPPLE_SHARE = -0.6f;
    // Square cells, this many across the surface's shorter side (about 8 pixels
    // a cell on a 540-pixel-wide surface), so ripples look alike at every size.
    static final double CELLS_ACROSS_SHORT_SIDE = 67.0;
    // Model units of the mesh's shorter side: the shader's view ray starts 30
    // units in front of the mesh, so a small mesh is seen almost straight on.
    static final double MESH_UNITS_SHORT_SIDE = 10.0;
    // One vertex per water cell, fewer in the same proportions past this many,
    // so that the 16-bit indices reach every vertex.
    static final int MAX_VERTICES = 65536;
    // A bound on the grid's longer side for surfaces of extreme shape (beyond
    // about 1 : 490); the preview's surfaces (at most 1 : 256) never reach it.
    static final int MAX_CELLS_ALONG = 1 << 15;
    // Sides beyond any GL's viewport; such a size draws nothing.
    static final int MAX_SURFACE_SIDE = 1 << 16;

    static final int TOUCH_QUEUE_CAPACITY = 256;
    static final String LOG_TAG = "Tidegleam";
    private static final int NO_POINTER = -1;
    private static final long NOT_STILL = Long.MIN_VALUE;
    static final boolean DEFAULT_INK_ENABLED = true;
    static final float DEFAULT_INK_RED = 0.95f;
    static final float DEFAULT_INK_GREEN = 0.35f;
    static final float DEFAULT_INK_BLUE = 0.55f;

    // --- Set on any thread, taken by the next frame (guarded by pending). ---
    private final Object pending = new Object();
    private final Shading pendingShading = new Shading();
    private final float[] pendingInkColor = {DEFAULT_INK_RED, DEFAULT_INK_GREEN, DEFAULT_INK_BLUE};
    private boolean pendingAlternate;
    private boolean pendingInkEnabled = DEFAULT_INK_ENABLED;
    private final Bitmap[] bitmaps = new Bitmap[3];  // slot 2 null: the background is shown instead
    private int bitmapsDue;  // bit per slot: to upload at the next frame
    private int settingsVersion = 1;
    final TouchQueue touches = new TouchQueue(TOUCH_QUEUE_CAPACITY);
    private volatile BitmapRefusedListener bitmapRefusedListener;
    // The finger that queueTouch(MotionEvent) follows, by pointer id (guarded by itself).
    private final Object followedFinger = new Object();
    private int followedPointerId = NO_POINTER;

    // --- The render thread's own. ---
    private int frameSettingsVersion;
    private final Shading shading = new Shading();
    private final float[] inkColor = new float[3];
    private boolean alternate;
    private boolean hasAlternate;  // slot 2 has a picture of its own
    private boolean inkEnabled = DEFAULT_INK_ENABLED;
    private boolean inkApplied;  // the switch the library was set up with in this context and size
    private boolean gestureLive;  // the library's gesture state is this renderer's, advanced by ink frames
    private boolean hasContext;
    private boolean librarySetUp;  // onInitSetting and onInitGPU for width x height in this context
    private boolean sized;       // onSurfaceChanged with a drawable size in this context
    private int width;
    private int height;
    private WaterGrid grid;
    private float[] velocities;
    private float[] heights;
    private MeshLayout mesh;
    private float[] positions;
    private float[] triples;
    private short[] indices;
    private final float[] matrix = new float[16];
    private final FingerOnWater finger = new FingerOnWater();
    private final StillRule still = new StillRule();

    // --- Stillness as every thread sees it. ---
    // Counts the changes queued (touches, clears, settings) or met (a context,
    // a size, a pause or resume); a drawn frame publishes the count it had
    // seen when the still rule says still.
    private final AtomicInteger changes = new AtomicInteger();
    private volatile long stillAtChange = NOT_STILL;

    // --- The pacing of attachTo (guarded by pacing); its callback runs on the UI thread. ---
    private final Object pacing = new Object();
    private final FramePace pace = new FramePace();
    // No method reference: API 23's android.jar has no java.lang.invoke for it.
    private final Choreographer.FrameCallback pacer = new Choreographer.FrameCallback() {
        @Override
        public void doFrame(long frameTimeNanos) {
            paceFrame(frameTimeNanos);
        }
    };
    private GLSurfaceView view;
    private Choreographer choreographer;  // the UI thread's
    private boolean paused;
    private boolean callbackPosted;

    /**
     * The three pictures, ARGB_8888, each at most the GL's texture size: the
     * water texture (highlights, slot 0), the background (slot 1) and the
     * alternate background (slot 2; null: whatever the background is, also
     * after it is replaced). The renderer keeps them and uploads them into
     * every new GL context.
     */
    public TidegleamRenderer(Bitmap waterTexture, Bitmap background, Bitmap alternateBackground) {
        bitmaps[0] = checkedBitmap(waterTexture, "waterTexture");
        bitmaps[1] = checkedBitmap(background, "background");
        bitmaps[2] = alternateBackground == null ? null : checkedBitmap(alternateBackground, "alternateBackground");
    }

    // ------------------------------------------------------------------ pacing

    /**
     * Sets this renderer on the view and lets it ask for its own frames: call
     * once, on the UI thread, in place of {@code setRenderer} (after
     * {@code setPreserveEGLContextOnPause} and any EGL chooser, which must
     * come before a renderer). It sets the OpenGL ES 2.0 context version, the
     * renderer and {@code RENDERMODE_WHEN_DIRTY}; from then on it calls
     * {@code view.requestRender()} at the UI thread's vsyncs (its
     * {@link Choreographer}), for at most 60 frames a second (every other
     * vsync at 120 Hz, two of every three at 90 Hz), and for none while the
     * effect {@link #isStill() is still}. A touch, clear ink, setting, new
     * context, size or {@link #onResume()} asks for the next vsync's frame.
     * Call {@link #onPause()} and {@link #onResume()} beside the view's.
     */
    public void attachTo(GLSurfaceView view) {
        if (view == null) throw new IllegalArgumentException("view is null");
        synchronized (pacing) {
            if (this.view != null) throw new IllegalStateException("attachTo has already been called");
        }
        Choreographer uiThreads = Choreographer.getInstance();  // first: off a Looper thread it throws
        view.setEGLContextClientVersion(2);
        view.setRenderer(this);
        view.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        synchronized (pacing) {
            this.view = view;
            choreographer = uiThreads;
        }
        wake();
    }

    /** Beside the view's {@code onPause}, on the UI thread: no vsync callback and no frame is asked for. */
    public void onPause() {
        synchronized (pacing) {
            paused = true;
            if (callbackPosted) choreographer.removeFrameCallback(pacer);
            callbackPosted = false;
            pace.restart();
        }
    }

    /** Beside the view's {@code onResume}, on the UI thread: the frames go on, from the next vsync. */
    public void onResume() {
        synchronized (pacing) {
            paused = false;
        }
        wake();
    }

    /**
     * True while the effect is still: the water and the ink have settled, no
     * finger is down and nothing waits to be drawn, so a frame would show the
     * same picture. False from the moment a touch, clear ink or setting is
     * queued (or a new context, size, pause or resume comes) until the frames
     * have drawn it and the effect has settled again. Any thread.
     */
    public boolean isStill() {
        return stillAtChange == changes.get();
    }

    /** Something can change the picture: not still until a frame has drawn it, and the pacing wakes. */
    private void wake() {
        changes.incrementAndGet();
        synchronized (pacing) {
            postFrameCallback();
        }
    }

    /** The next vsync's callback, once (pacing held); Choreographer takes posts from any thread. */
    private void postFrameCallback() {
        if (choreographer == null || paused || callbackPosted) return;
        callbackPosted = true;
        choreographer.postFrameCallback(pacer);
    }

    /** A vsync, on the UI thread: a frame when this vsync is due one, and the next vsync unless still. */
    private void paceFrame(long frameTimeNanos) {
        GLSurfaceView frameOf;
        synchronized (pacing) {
            callbackPosted = false;
            if (paused) return;
            if (isStill()) {
                pace.restart();  // a wake starts afresh: its frame at the next vsync
                return;
            }
            frameOf = pace.takeFrame(frameTimeNanos) ? view : null;
            postFrameCallback();
        }
        if (frameOf != null) frameOf.requestRender();  // outside the lock, which the GL thread's callbacks take
    }

    // ---------------------------------------------------------------- settings

    /**
     * Ink dropped by the finger (default on). A change rebuilds the GPU
     * objects at the next frame; the ink starts clear.
     */
    public void setInkEnabled(boolean enabled) {
        synchronized (pending) {
            pendingInkEnabled = enabled;
            settingsVersion++;
        }
        wake();
    }

    /**
     * The ink colour, 0 to 1 a channel (default 0.95, 0.35, 0.55); values
     * outside are clamped. A channel that is not finite (NaN or infinite, as
     * a computed colour may be) is refused without an exception, as
     * {@link #queueTouch(float, float, int, float)} refuses such a position:
     * the method returns false and the colour stays. True when taken.
     */
    public boolean setInkColor(float red, float green, float blue) {
        if (!finite(red) || !finite(green) || !finite(blue)) return false;
        synchronized (pending) {
            pendingInkColor[0] = clampUnit(red);
            pendingInkColor[1] = clampUnit(green);
            pendingInkColor[2] = clampUnit(blue);
            settingsVersion++;
        }
        wake();
        return true;
    }

    /** The shading values of the following frames (copied). */
    public void setShading(Shading values) {
        if (values == null || !values.allFinite()) {
            throw new IllegalArgumentException("shading values must be given and finite");
        }
        synchronized (pending) {
            pendingShading.set(values);
            settingsVersion++;
        }
        wake();
    }

    /** A copy of the shading values that the following frames use. */
    public Shading getShading() {
        synchronized (pending) {
            return new Shading(pendingShading);
        }
    }

    /** Draw with the alternate background (slot 2) instead of the background (slot 1; also while slot 2 is null). */
    public void setAlternateBackground(boolean useAlternate) {
        synchronized (pending) {
            pendingAlternate = useAlternate;
            settingsVersion++;
        }
        wake();
    }

    /**
     * Replaces the picture of slot 0 (water texture), 1 (background) or 2
     * (alternate) at the next frame. Null for slot 2: the alternate is the
     * background again, whatever it is then. A picture the library refuses
     * (too large for the GL) reaches the {@link BitmapRefusedListener} and
     * the log; the slot then keeps its previous picture.
     */
    public void setBitmap(int slot, Bitmap bitmap) {
        if (slot < 0 || slot > 2) throw new IllegalArgumentException("slot " + slot + " is not 0, 1 or 2");
        Bitmap checked = slot == 2 && bitmap == null ? null : checkedBitmap(bitmap, "bitmap");
        synchronized (pending) {
            bitmaps[slot] = checked;
            bitmapsDue |= 1 << slot;
            settingsVersion++;
        }
        wake();
    }

    /**
     * Told of every bitmap the library refuses, on the render thread (null:
     * none). Each refusal is also logged at error priority with the tag
     * {@value #LOG_TAG}. Any thread.
     */
    public void setBitmapRefusedListener(BitmapRefusedListener listener) {
        bitmapRefusedListener = listener;
    }

    // ----------------------------------------------------------------- touches

    /**
     * Records a touch for the next frame: x, y in surface pixels (y down),
     * action {@link #ACTION_DOWN}, {@link #ACTION_UP}, {@link #ACTION_MOVE} or
     * {@link #ACTION_CANCEL}. Any thread. Returns false (and records nothing)
     * for another action or a position that is not finite. The queue holds
     * {@value #TOUCH_QUEUE_CAPACITY} events; when it is full, moves are merged
     * (a move gives way to the event after it), never a down or an up. Only a
     * full queue with no move left (128 taps between two frames) gives up its
     * oldest whole tap.
     */
    public boolean queueTouch(float x, float y, int action, float pressure) {
        if (action < ACTION_DOWN || action > ACTION_CANCEL || !finite(x) || !finite(y)) return false;
        touches.add(Math.round(x), Math.round(y), action, pressure);
        wake();
        return true;
    }

    /**
     * Records a view's touch event. The touch is the first finger, followed
     * by its pointer id: its down, its moves (with the event's batched
     * positions, in order), its up or cancel. When it lifts while other
     * fingers stay down ({@code ACTION_POINTER_UP}), the touch ends with an
     * up where it lifted. Other fingers are ignored, also after the first has
     * lifted, until the next {@code ACTION_DOWN} starts a new touch. Returns
     * true when the event was taken, for {@code onTouchEvent} to return. Any
     * thread; events of one gesture from one thread.
     */
    public boolean queueTouch(MotionEvent event) {
        if (event == null) return false;
        synchronized (followedFinger) {
            int action = event.getActionMasked();
            if (action == MotionEvent.ACTION_DOWN) {
                boolean taken = queuePointer(event, 0, ACTION_DOWN);
                followedPointerId = taken ? event.getPointerId(0) : NO_POINTER;
                return taken;
            }
            int index = followedPointerId == NO_POINTER ? -1 : event.findPointerIndex(followedPointerId);
            if (index < 0) return false;  // no touch, or the event is about other fingers only
            switch (action) {
                case MotionEvent.ACTION_MOVE:
                    for (int i = 0; i < event.getHistorySize(); i++) {
                        queueTouch(event.getHistoricalX(index, i), event.getHistoricalY(index, i), ACTION_MOVE,
                                event.getHistoricalPressure(index, i));
                    }
                    return queuePointer(event, index, ACTION_MOVE);
                case MotionEvent.ACTION_POINTER_UP:
                    if (event.getActionIndex() != index) return false;  // another finger lifts
                    followedPointerId = NO_POINTER;
                    return queuePointer(event, index, ACTION_UP);
                case MotionEvent.ACTION_UP:
                    followedPointerId = NO_POINTER;
                    return queuePointer(event, index, ACTION_UP);
                case MotionEvent.ACTION_CANCEL:
                    followedPointerId = NO_POINTER;
                    return queuePointer(event, index, ACTION_CANCEL);
                default:  // another finger down, and actions that are no touch
                    return false;
            }
        }
    }

    private boolean queuePointer(MotionEvent event, int index, int action) {
        return queueTouch(event.getX(index), event.getY(index), action, event.getPressure(index));
    }

    /** Clears the ink at the next frame, in its order among the queued touches. Any thread. */
    public void clearInk() {
        touches.add(0, 0, TouchQueue.CLEAR_INK, 0.0f);
        wake();
    }

    // --------------------------------------------------------------- callbacks

    @Override
    public void onSurfaceCreated(GL10 gl, EGLConfig config) {
        takeSettings();
        NativeForTidegleam.onInitUVHBuffer();
        synchronized (pending) {
            bitmapsDue = 0b111;  // a new context has none of them
        }
        uploadDueBitmaps();
        hasContext = true;
        librarySetUp = false;
        sized = false;
        still.wake();
        wake();
    }

    @Override
    public void onSurfaceChanged(GL10 gl, int width, int height) {
        takeSettings();
        sized = false;
        still.wake();  // a new surface, also of the same size, has no frame yet
        wake();
        if (!hasContext || !usableSize(width, height)) return;
        // GLSurfaceView calls this after every resume, also when it kept the
        // context: the same size there keeps the library's ink and the water
        // (a new ink switch is the next frame's to apply).
        if (!librarySetUp || width != this.width || height != this.height) {
            this.width = width;
            this.height = height;
            setUpLibrary();
            prepareWater(width, height);
            NativeForTidegleam.initWaters(positions, indices, mesh.vertexCount(), mesh.meshSizeWidth,
                    mesh.meshSizeHeight, mesh.numDetailsWidth, mesh.numDetailsHeight);
            librarySetUp = true;
        }
        sized = true;
    }

    @Override
    public void onDrawFrame(GL10 gl) {
        int seenChanges = changes.get();  // before taking them: a later one is not seen
        if (!sized) {
            // Nothing to draw until a usable size comes (which wakes); the
            // queued touches wait for a frame that draws.
            stillAtChange = seenChanges;
            return;
        }
        if (takeSettings()) still.wake();
        uploadDueBitmaps();
        if (inkEnabled != inkApplied) {
            setUpLibrary();
            still.inkChanged();  // another ink switch
        }
        deliverTouches();
        boolean calm = stepWater();
        fillHeightTriples(heights, grid, mesh, triples);
        NativeForTidegleam.onDrawFrame(positions, triples, indices, positions.length, triples.length,
                indices.length, matrix, mesh.meshSizeWidth, mesh.meshSizeHeight, mesh.numDetailsWidth,
                mesh.numDetailsHeight, shading.refractiveIndex, shading.blend, shading.alphaRatio1Base,
                shading.alphaRatio2Base, inkColor[0], inkColor[1], inkColor[2], shading.fresnelRatio,
                shading.specularRatio, shading.exponent, alternate && hasAlternate);
        // A step that is not calm has a velocity past the calm limit, far past the direct look's.
        still.frameDrawn(calm, calm && StillRule.waterAtRest(heights, velocities, grid.columns, grid.rows));
        stillAtChange = still.isStill() ? seenChanges : NOT_STILL;
    }

    // ------------------------------------------------------ the render thread

    /** The mesh of the current size (null before the first size). */
    MeshLayout meshLayout() {
        return mesh;
    }

    WaterGrid waterGrid() {
        return grid;
    }

    /** The library's settings and GPU objects for the size and the ink switch. */
    void setUpLibrary() {
        NativeForTidegleam.onInitSetting(width, height, inkEnabled);
        NativeForTidegleam.onInitGPU();
        inkApplied = inkEnabled;
        // With ink off no frame advances the library's gesture, so a press or
        // drag of then (or of an earlier renderer in this process) would drop
        // ink at once. A gesture of this renderer with ink on carries on.
        if (inkEnabled && !gestureLive) NativeForTidegleam.clearInkValue();
        gestureLive = inkEnabled;
        still.start(inkEnabled);
        if (finger.down) still.touch(ACTION_DOWN);  // a finger that is down carries on
    }

    /** Copies the settings set since the last call; true when there were any. */
    private boolean takeSettings() {
        synchronized (pending) {
            if (settingsVersion == frameSettingsVersion) return false;
            frameSettingsVersion = settingsVersion;
            shading.set(pendingShading);
            System.arraycopy(pendingInkColor, 0, inkColor, 0, 3);
            alternate = pendingAlternate;
            hasAlternate = bitmaps[2] != null;
            inkEnabled = pendingInkEnabled;
        }
        return true;
    }

    /** Uploads the bitmaps replaced since they were last uploaded; a refusal goes to the log and the listener. */
    private void uploadDueBitmaps() {
        for (int slot = 0; slot < 3; slot++) {
            Bitmap bitmap;
            synchronized (pending) {
                if ((bitmapsDue & (1 << slot)) == 0) continue;
                bitmapsDue &= ~(1 << slot);
                bitmap = bitmaps[slot];
            }
            if (bitmap == null) continue;  // an alternate of none: the frames draw the background
            int result = NativeForTidegleam.LoadTextures(bitmap, slot);
            if (result < 0) bitmapRefused(slot, bitmap, result);
        }
    }

    private void bitmapRefused(int slot, Bitmap bitmap, int result) {
        String why = result == -1 ? " (wider or higher than GL_MAX_TEXTURE_SIZE, or refused by GL)"
                : result == -3 ? " (no memory for it)" : "";
        Log.e(LOG_TAG, "bitmap of slot " + slot + " (" + bitmap.getWidth() + " x " + bitmap.getHeight()
                + ") refused with " + result + why + "; the slot keeps its previous picture");
        BitmapRefusedListener listener = bitmapRefusedListener;
        if (listener != null) listener.onBitmapRefused(slot, result);
    }

    /** The water grids and the mesh arrays for a size; kept (water and all) when the shape is the same. */
    private void prepareWater(int width, int height) {
        WaterGrid newGrid = chooseWaterGrid(width, height);
        if (grid == null || newGrid.columns != grid.columns || newGrid.rows != grid.rows) {
            grid = newGrid;
            velocities = new float[grid.cellCount()];
            heights = new float[grid.cellCount()];
        }
        MeshLayout newMesh = chooseMeshLayout(width, height, grid);
        if (mesh == null || !newMesh.sameAs(mesh)) {
            mesh = newMesh;
            positions = new float[3 * mesh.vertexCount()];
            triples = new float[3 * mesh.vertexCount()];
            indices = new short[mesh.indexCount()];
            meshMatrix(mesh, matrix);
        }
    }

    /** Delivers the queued events to the library and to the finger on the water. */
    void deliverTouches() {
        TouchQueue.Events taken = touches.take();
        for (int i = 0; i < taken.count; i++) {
            deliverTouch(taken.x[i], taken.y[i], taken.action[i], taken.pressure[i]);
        }
    }

    /** One queued event, on the render thread. */
    void deliverTouch(int x, int y, int action, float pressure) {
        if (action == TouchQueue.CLEAR_INK) {
            NativeForTidegleam.clearInkValue();
            still.inkChanged();
            return;
        }
        NativeForTidegleam.onTouch(x, y, action, pressure);
        finger.event(action, x, y);
        still.touch(action);
    }

    /**
     * This frame's ripples where the finger is, then one wave step over the
     * grid inside its border; true when the step's calm test passed.
     */
    private boolean stepWater() {
        if (finger.landed) {
            ripple(finger.landX, finger.landY, LAND_RIPPLE_SHARE);
        } else if (finger.down) {
            ripple(finger.x, finger.y, finger.moved ? MOVE_RIPPLE_SHARE : HOLD_RIPPLE_SHARE);
        }
        if (finger.lifted) ripple(finger.x, finger.y, LIFT_RIPPLE_SHARE);
        finger.landed = finger.moved = finger.lifted = false;
        return NativeForTidegleam.move(velocities, heights, 1, 1, grid.columns - 1, grid.rows - 1, grid.columns, 0,
                true, DAMPING, WAVE_SPEED) == 1;
    }

    /** A ripple at surface pixel (px, py), y down, on the grid point under it (grid corners on surface corners). */
    private void ripple(float px, float py, float share) {
        // ripple puts the touch at grid coordinate (x / area + 0.5) * cells.
        float columns = grid.columns, rows = grid.rows;
        float w = width, h = height;
        float gridX = px / w * (columns - 1.0f), gridY = py / h * (rows - 1.0f);
        NativeForTidegleam.ripple(heights, width, height, grid.columns, grid.rows, (gridX / columns - 0.5f) * w,
                (gridY / rows - 0.5f) * h, RIPPLE_STRENGTH * share);
    }

    // --------------------------------------------------- stillness and pacing

    /**
     * Which vsyncs get an effect frame: at most one each, at most 60 a second,
     * and on average 60 on any faster display. A frame is due every 1/60 s
     * after the last one taken; a vsync up to JITTER_NANOS early still takes
     * it, as real vsync times wander by tens of microseconds. UI thread (or
     * with the pacing lock held).
     */
    static final class FramePace {
        static final long FRAME_NANOS = 16_666_667L;  // 1/60 s, rounded up: never above 60
        static final long JITTER_NANOS = 1_000_000L;

        private boolean running;
        private long due;

        /** The next vsync takes a frame whenever it comes (the start, after stillness or a pause). */
        void restart() {
            running = false;
        }

        /** Whether the vsync at frameTimeNanos gets a frame. */
        boolean takeFrame(long frameTimeNanos) {
            long lag = frameTimeNanos - due;
            if (running && lag < -JITTER_NANOS && lag > -FRAME_NANOS) return false;
            // Late by less than a frame: the cadence stays, so 90 Hz takes two
            // vsyncs of three. Early within the jitter, a frame late or more
            // (a gap), or the first: the cadence starts at this vsync, so that
            // a display a little faster than 60 Hz keeps every vsync.
            due = running && lag >= 0 && lag < FRAME_NANOS ? due + FRAME_NANOS : frameTimeNanos + FRAME_NANOS;
            running = true;
            return true;
        }
    }

    /**
     * The still rule, as the host kit's (hostkit/still_rule): when no further
     * frame can differ from the last by more than 1/255 in any channel of any
     * pixel, so that frames may stop. It counts drawn frames, never seconds,
     * so a host that draws fewer frames a second settles later and never
     * early. Its constants follow from the hosts' water (damping 0.975, wave
     * speed 0.22, 68 cells across the short side), the water shaders, the ink
     * presets and the packed density; the host kit's header derives them.
     * Render thread.
     */
    static final class StillRule {
        // The direct look (waterAtRest): a height difference to a neighbour
        // that moves the refracted lookup by less than one step of the texture
        // filter on a 2048-texel background; a height whose highlight adds
        // under 0.5/255; velocities under half the slope limit.
        static final float REST_SLOPE = 1.5e-5f;
        static final float REST_HEIGHT = 3.6e-4f;
        static final float REST_VELOCITY = 0.75e-5f;
        // Calm tests in a row for the water to count as resting without the
        // direct look: half a period of the grid's slowest wave, then its decay
        // under the direct look's limits.
        static final int CALM_FRAMES = 143 + 564;
        // Frames after the last touch event or ink change until the ink can
        // change no channel by 0.5/255: a release that may still be a press,
        // the density pass a frame behind, the slowest dissipation an ended
        // gesture leaves.
        static final int INK_FRAMES = 13 + 1 + 117;

        private boolean inkEnabled;
        private boolean fingerDown;
        private boolean changePending = true;  // a touch, clear, setting, picture, size or context waits
        private int calmFrames;      // calm tests in a row, at most CALM_FRAMES
        private boolean waterResting;  // the last frame's direct look
        private int framesSinceInk;  // since the last touch event or ink change, at most INK_FRAMES

        /** An effect just set up with this ink switch: not still until a frame is drawn; no ink yet. */
        void start(boolean inkEnabled) {
            this.inkEnabled = inkEnabled;
            fingerDown = false;
            changePending = true;
            calmFrames = 0;
            waterResting = false;
            framesSinceInk = INK_FRAMES;
        }

        /** A setting or shading value, a bitmap, a size, the alternate background, a new context. */
        void wake() {
            changePending = true;
        }

        /** Clear ink (or a rebuild with another ink switch, after start): the ink's count restarts. */
        void inkChanged() {
            changePending = true;
            framesSinceInk = 0;
        }

        /** A touch event (ACTION_DOWN, UP, MOVE or CANCEL): the ink's count restarts; the finger followed. */
        void touch(int action) {
            changePending = true;
            framesSinceInk = 0;
            if (action == ACTION_DOWN) fingerDown = true;
            if (action == ACTION_UP || action == ACTION_CANCEL) fingerDown = false;
        }

        /** After each drawn frame: the step's calm test and waterAtRest of the grids after it. */
        void frameDrawn(boolean waterCalm, boolean waterResting) {
            changePending = false;
            calmFrames = waterCalm ? (calmFrames < CALM_FRAMES ? calmFrames + 1 : CALM_FRAMES) : 0;
            this.waterResting = waterResting;
            if (framesSinceInk < INK_FRAMES) ++framesSinceInk;
        }

        boolean isStill() {
            if (changePending || fingerDown) return false;
            boolean waterStill = waterResting || calmFrames >= CALM_FRAMES;
            boolean inkStill = !inkEnabled || framesSinceInk >= INK_FRAMES;
            return waterStill && inkStill;
        }

        /**
         * The direct look at the water grids (row-major, columns x rows): every
         * height, every height difference to the left and upper neighbour and
         * every velocity within the rest limits. True for an empty grid; false
         * for a missing one (the calm count decides).
         */
        static boolean waterAtRest(float[] heights, float[] velocities, int columns, int rows) {
            if (columns <= 0 || rows <= 0) return true;
            if (heights == null || velocities == null) return false;
            for (int r = 0; r < rows; r++) {
                int row = r * columns;
                for (int c = 0; c < columns; c++) {
                    int at = row + c;
                    if (!within(heights[at], REST_HEIGHT) || !within(velocities[at], REST_VELOCITY)) return false;
                    if (c > 0 && !within(heights[at] - heights[at - 1], REST_SLOPE)) return false;
                    if (r > 0 && !within(heights[at] - heights[at - columns], REST_SLOPE)) return false;
                }
            }
            return true;
        }

        // NaN is never within a limit.
        private static boolean within(float value, float limit) {
            return Math.abs(value) <= limit;
        }
    }

    // ----------------------------------------------- the host's water, shared

    /** The water grid: columns x rows cells, row-major. */
    static final class WaterGrid {
        final int columns;
        final int rows;

        WaterGrid(int columns, int rows) {
            this.columns = columns;
            this.rows = rows;
        }

        int cellCount() { return columns * rows; }
    }

    /** The drawn mesh: numDetails vertices along each side over meshSize model units. */
    static final class MeshLayout {
        final int numDetailsWidth;
        final int numDetailsHeight;
        final int meshSizeWidth;
        final int meshSizeHeight;

        MeshLayout(int numDetailsWidth, int numDetailsHeight, int meshSizeWidth, int meshSizeHeight) {
            this.numDetailsWidth = numDetailsWidth;
            this.numDetailsHeight = numDetailsHeight;
            this.meshSizeWidth = meshSizeWidth;
            this.meshSizeHeight = meshSizeHeight;
        }

        int vertexCount() { return numDetailsWidth * numDetailsHeight; }
        int indexCount() { return 6 * (numDetailsWidth - 1) * (numDetailsHeight - 1); }

        boolean sameAs(MeshLayout o) {
            return numDetailsWidth == o.numDetailsWidth && numDetailsHeight == o.numDetailsHeight
                    && meshSizeWidth == o.meshSizeWidth && meshSizeHeight == o.meshSizeHeight;
        }
    }

    private static int cellsAlong(int side, int shortSide) {
        int cells = (int) Math.round(CELLS_ACROSS_SHORT_SIDE * side / shortSide) + 1;
        return Math.min(cells, MAX_CELLS_ALONG);
    }

    static WaterGrid chooseWaterGrid(int width, int height) {
        int shortSide = Math.max(1, Math.min(width, height));
        return new WaterGrid(cellsAlong(width, shortSide), cellsAlong(height, shortSide));
    }

    /** The mesh's counts follow the surface's shape: one vertex per water cell, fewer past MAX_VERTICES. */
    static MeshLayout chooseMeshLayout(int width, int height, WaterGrid grid) {
        int shortSide = Math.max(1, Math.min(width, height));
        int meshSizeWidth = Math.max(1, (int) Math.round(MESH_UNITS_SHORT_SIDE * width / shortSide));
        int meshSizeHeight = Math.max(1, (int) Math.round(MESH_UNITS_SHORT_SIDE * height / shortSide));
        int across = grid.columns, down = grid.rows;
        double points = (double) grid.columns * grid.rows;
        if (points > MAX_VERTICES) {
            double scale = Math.sqrt(MAX_VERTICES / points);
            across = clamp((int) (grid.columns * scale), 2, grid.columns);
            down = clamp((int) (grid.rows * scale), 2, Math.max(2, MAX_VERTICES / across));
        }
        return new MeshLayout(across, down, meshSizeWidth, meshSizeHeight);
    }

    /**
     * The per-vertex triples (h, a, b) in the mesh's vertex order (column by
     * column, each column top to bottom): h the height under the vertex, a one
     * grid cell to its left, b one grid cell below it, heights between cells
     * interpolated bilinearly and taken at the edge beyond it.
     */
    static void fillHeightTriples(float[] heights, WaterGrid grid, MeshLayout mesh, float[] triples) {
        float stepX = (float) (grid.columns - 1) / (float) (mesh.numDetailsWidth - 1);
        float stepY = (float) (grid.rows - 1) / (float) (mesh.numDetailsHeight - 1);
        int out = 0;
        for (int c = 0; c < mesh.numDetailsWidth; c++) {
            float gx = (float) c * stepX;
            for (int r = 0; r < mesh.numDetailsHeight; r++) {
                float gy = (float) r * stepY;
                triples[out++] = sample(heights, grid, gx, gy);
                triples[out++] = sample(heights, grid, gx - 1.0f, gy);
                triples[out++] = sample(heights, grid, gx, gy + 1.0f);
            }
        }
    }

    private static float sample(float[] heights, WaterGrid grid, float gx, float gy) {
        gx = clampFloat(gx, (float) (grid.columns - 1));
        gy = clampFloat(gy, (float) (grid.rows - 1));
        int x0 = Math.min((int) gx, grid.columns - 2);
        int y0 = Math.min((int) gy, grid.rows - 2);
        float tx = gx - (float) x0, ty = gy - (float) y0;
        int row0 = y0 * grid.columns + x0;
        int row1 = row0 + grid.columns;
        float top = heights[row0] + (heights[row0 + 1] - heights[row0]) * tx;
        float bottom = heights[row1] + (heights[row1 + 1] - heights[row1]) * tx;
        return top + (bottom - top) * ty;
    }

    /** Column-major matrix mapping the mesh rectangle (centred on the origin) onto clip space. */
    static void meshMatrix(MeshLayout mesh, float[] matrix) {
        java.util.Arrays.fill(matrix, 0.0f);
        matrix[0] = 2.0f / (float) mesh.meshSizeWidth;
        matrix[5] = 2.0f / (float) mesh.meshSizeHeight;
        matrix[10] = 1.0f;
        matrix[15] = 1.0f;
    }

    /** How the finger stirs the water this frame: where it landed, moved, rests or lifted. */
    static final class FingerOnWater {
        boolean down;
        boolean landed;
        boolean moved;
        boolean lifted;
        float x;
        float y;
        float landX;
        float landY;

        void event(int action, float x, float y) {
            switch (action) {
                case ACTION_DOWN:
                    down = landed = true;
                    landX = x;
                    landY = y;
                    break;
                case ACTION_MOVE:
                    if (down) moved = true;
                    break;
                case ACTION_UP:
                    lifted = down;
                    down = false;
                    break;
                default:  // cancel: the finger leaves without a rebound
                    down = false;
                    break;
            }
            this.x = x;
            this.y = y;
        }
    }

    // ----------------------------------------------------------- touch queue

    /**
     * Bounded queue of touch events and ink clears, filled on any thread and
     * taken whole by the render thread. When full, the oldest move gives way
     * (the event after it carries the finger on); with no move left, the
     * oldest complete tap does, and only then, for a queue of nothing but
     * downs, the oldest event.
     */
    static final class TouchQueue {
        static final int CLEAR_INK = -1;  // not a touch: clearInkValue at this place in the order

        /** The events of one take, valid until the next. */
        static final class Events {
            final int[] x;
            final int[] y;
            final int[] action;
            final float[] pressure;
            int count;

            Events(int capacity) {
                x = new int[capacity];
                y = new int[capacity];
                action = new int[capacity];
                pressure = new float[capacity];
            }
        }

        private final Events queued;  // in order from index 0
        private final Events taken;

        TouchQueue(int capacity) {
            queued = new Events(capacity);
            taken = new Events(capacity);
        }

        synchronized void add(int x, int y, int action, float pressure) {
            int capacity = queued.x.length;
            if (queued.count == capacity) {
                int last = queued.count - 1;
                if (action == ACTION_MOVE && queued.action[last] == ACTION_MOVE) {
                    set(last, x, y, action, pressure);
                    return;
                }
                makeRoom();
            }
            set(queued.count++, x, y, action, pressure);
        }

        private void makeRoom() {
            for (int i = 0; i < queued.count; i++) {
                if (queued.action[i] == ACTION_MOVE) {
                    remove(i, 1);
                    return;
                }
            }
            for (int i = 0; i + 1 < queued.count; i++) {
                int next = queued.action[i + 1];
                if (queued.action[i] == ACTION_DOWN && (next == ACTION_UP || next == ACTION_CANCEL)) {
                    remove(i, 2);
                    return;
                }
            }
            remove(0, 1);
        }

        private void remove(int at, int n) {
            int rest = queued.count - at - n;
            System.arraycopy(queued.x, at + n, queued.x, at, rest);
            System.arraycopy(queued.y, at + n, queued.y, at, rest);
            System.arraycopy(queued.action, at + n, queued.action, at, rest);
            System.arraycopy(queued.pressure, at + n, queued.pressure, at, rest);
            queued.count -= n;
        }

        private void set(int at, int x, int y, int action, float pressure) {
            queued.x[at] = x;
            queued.y[at] = y;
            queued.action[at] = action;
            queued.pressure[at] = pressure;
        }

        /** Everything queued, in order; the queue is then empty. Render thread only. */
        Events take() {
            synchronized (this) {
                int n = queued.count;
                System.arraycopy(queued.x, 0, taken.x, 0, n);
                System.arraycopy(queued.y, 0, taken.y, 0, n);
                System.arraycopy(queued.action, 0, taken.action, 0, n);
                System.arraycopy(queued.pressure, 0, taken.pressure, 0, n);
                taken.count = n;
                queued.count = 0;
            }
            return taken;
        }
    }

    // ---------------------------------------------------------------- helpers

    static boolean usableSize(int width, int height) {
        return width >= 1 && height >= 1 && width <= MAX_SURFACE_SIDE && height <= MAX_SURFACE_SIDE;
    }

    private static Bitmap checkedBitmap(Bitmap bitmap, String what) {
        if (bitmap == null) throw new IllegalArgumentException(what + " is null");
        if (bitmap.getConfig() != Bitmap.Config.ARGB_8888) {
            throw new IllegalArgumentException(what + " is not ARGB_8888");
        }
        return bitmap;
    }

    private static boolean finite(float v) {
        return !Float.isNaN(v) && !Float.isInfinite(v);
    }

    private static float clampUnit(float v) {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    // As std::clamp(v, 0, high), so the triples match the preview's bit for bit.
    private static float clampFloat(float v, float high) {
        return v < 0.0f ? 0.0f : (high < v ? high : v);
    }

    private static int clamp(int v, int low, int high) {
        return Math.max(low, Math.min(v, high));
    }
}
