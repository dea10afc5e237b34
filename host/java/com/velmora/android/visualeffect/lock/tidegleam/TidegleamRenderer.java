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
 * The Tidegleam effect as a {@link GLSurfaceView.Renderer}, for an app with a
 * GLSurfaceView of its own ({@link TidegleamView} has one inside): attach it
 * with {@link #attachTo(GLSurfaceView)} and forward the view's touches to
 * {@link #queueTouch(MotionEvent)}. It owns the host's side of the effect:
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
 *     2 (alternate background): each slot's picture given since, or else the last it accepted</td></tr>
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
 * <p>Context loss: every new context gets its GL objects and the pictures
 * the library last accepted again (a refused bitmap never replaces one);
 * the water, the settings and a finger that is down carry on, and the ink
 * starts clear. A size change (a rotation) sets the library up for the new
 * size, so the ink starts clear too, and makes a mesh of the new shape with
 * the water calm; the context, the bitmaps and the settings stay.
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
    private int settingsVersion = 1;
    final TouchQueue touches = new TouchQueue(TOUCH_QUEUE_CAPACITY);
    private volatile BitmapRefusedListener bitmapRefusedListener;
    private final BitmapSlots pictures = new BitmapSlots();
    // No lambda: API 23's android.jar has no java.lang.invoke for it.
    private final BitmapSlots.Loader loader = new BitmapSlots.Loader() {
        @Override
        public int loadTexture(Bitmap bitmap, int slot) {
            return TidegleamRenderer.this.loadTexture(bitmap, slot);
        }

        @Override
        public void refused(int slot, Bitmap bitmap, int result) {
            bitmapRefused(slot, bitmap, result);
        }
    };
    // The finger that queueTouch(MotionEvent) follows, by pointer id (guarded by itself).
    private final Object followedFinger = new Object();
    private int followedPointerId = NO_POINTER;
    private volatile boolean calmDue;  // calmWater's request, taken by the next frame

    // --- The render thread's own. ---
    private int frameSettingsVersion;
    private final Shading shading = new Shading();
    private final float[] inkColor = new float[3];
    private boolean alternate;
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
        pictures.give(0, checkedBitmap(waterTexture, "waterTexture"));
        pictures.give(1, checkedBitmap(background, "background"));
        if (alternateBackground != null) pictures.give(2, checkedBitmap(alternateBackground, "alternateBackground"));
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

    /**
     * The shading values of the following frames (copied). Values of which
     * one is not finite (NaN or infinite, as a computed value may be) are
     * refused without an exception, as {@link #setInkColor} refuses such a
     * colour: the method returns false and the frames keep the values they
     * had. True when taken.
     */
    public boolean setShading(Shading values) {
        if (values == null) throw new IllegalArgumentException("shading values are null");
        if (!values.allFinite()) return false;
        synchronized (pending) {
            pendingShading.set(values);
            settingsVersion++;
        }
        wake();
        return true;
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
     * background again, whatever it is then, and the old alternate's GPU
     * memory is freed at the next frame. A picture the library refuses (too
     * large for the GL) reaches the {@link BitmapRefusedListener} and the
     * log; the slot then keeps its previous picture, also in every new
     * context (black for a slot that never had one; an alternate refused
     * with none before it draws the background).
     */
    public void setBitmap(int slot, Bitmap bitmap) {
        if (slot < 0 || slot > 2) throw new IllegalArgumentException("slot " + slot + " is not 0, 1 or 2");
        Bitmap checked = slot == 2 && bitmap == null ? null : checkedBitmap(bitmap, "bitmap");
        synchronized (pending) {
            pictures.give(slot, checked);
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
        pictures.upload(loader, true);  // a new context has none of them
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
        pictures.upload(loader, false);
        if (inkEnabled != inkApplied) {
            setUpLibrary();
            still.inkChanged();  // another ink switch
        }
        deliverTouches();
        if (calmDue) calmNow();
        boolean calm = stepWater();
        MeshLayout.fillHeightTriples(heights, grid, mesh, triples);
        NativeForTidegleam.onDrawFrame(positions, triples, indices, positions.length, triples.length,
                indices.length, matrix, mesh.meshSizeWidth, mesh.meshSizeHeight, mesh.numDetailsWidth,
                mesh.numDetailsHeight, shading.refractiveIndex, shading.blend, shading.alphaRatio1Base,
                shading.alphaRatio2Base, inkColor[0], inkColor[1], inkColor[2], shading.fresnelRatio,
                shading.specularRatio, shading.exponent, alternate && pictures.hasAlternate());
        // A step that is not calm has a velocity past the calm limit, far past the direct look's.
        still.frameDrawn(calm, calm && StillRule.waterAtRest(heights, velocities, grid.columns, grid.rows));
        stillAtChange = still.isStill() ? seenChanges : NOT_STILL;
    }

    // ------------------------------------------------------ the render thread

    /** The mesh of the current size (null before the first size). */
    MeshLayout meshLayout() {
        return mesh;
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
            inkEnabled = pendingInkEnabled;
        }
        return true;
    }

    /** One picture into the library; its LoadTextures answer. */
    int loadTexture(Bitmap bitmap, int slot) {
        return NativeForTidegleam.LoadTextures(bitmap, slot);
    }

    /** A refusal goes to the log and the listener. */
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
        WaterGrid newGrid = WaterGrid.forSurface(width, height);
        if (grid == null || newGrid.columns != grid.columns || newGrid.rows != grid.rows) {
            grid = newGrid;
            velocities = new float[grid.cellCount()];
            heights = new float[grid.cellCount()];
        }
        MeshLayout newMesh = MeshLayout.forSurface(width, height, grid);
        if (mesh == null || !newMesh.sameAs(mesh)) {
            mesh = newMesh;
            positions = new float[3 * mesh.vertexCount()];
            triples = new float[3 * mesh.vertexCount()];
            indices = new short[mesh.indexCount()];
            MeshLayout.meshMatrix(mesh, matrix);
        }
    }

    /**
     * Stops everything that moves at the next frame: a finger that is down
     * is cancelled (its further events ignored until the next down), the
     * water is flat and the ink clear. For reduced motion. Any thread.
     */
    void calmWater() {
        synchronized (followedFinger) {
            followedPointerId = NO_POINTER;
        }
        calmDue = true;
        wake();
    }

    private void calmNow() {
        calmDue = false;
        if (finger.down) deliverTouch(Math.round(finger.x), Math.round(finger.y), ACTION_CANCEL, 0.0f);
        finger.landed = finger.moved = finger.lifted = false;  // no ripple of this frame's touches either
        java.util.Arrays.fill(heights, 0.0f);
        java.util.Arrays.fill(velocities, 0.0f);
        deliverTouch(0, 0, TouchQueue.CLEAR_INK, 0.0f);
        still.wake();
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
}
