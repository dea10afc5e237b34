package com.velmora.android.visualeffect.lock.tidegleam.sample;

import android.content.Context;
import android.content.res.Resources;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import android.opengl.GLSurfaceView;
import android.service.wallpaper.WallpaperService;
import android.view.MotionEvent;
import android.view.SurfaceHolder;
import com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer;
import java.util.ArrayList;

/**
 * The effect as a live wallpaper. Each engine hosts the renderer on a GLSurfaceView that draws
 * into the engine's surface. The library keeps one effect per process, and the system may run
 * several engines at once (the wallpaper and its preview in the picker), so only one engine
 * draws: the one that became visible last, of those that are visible. The others are paused
 * (with their GL contexts released, so the drawing one builds the effect in its own context).
 */
public final class TidegleamWallpaper extends WallpaperService {
    // Engines get their callbacks on the main thread: no lock needed.
    private static final ArrayList<WaterEngine> visibleEngines = new ArrayList<WaterEngine>();

    @Override
    public Engine onCreateEngine() {
        return new WaterEngine();
    }

    /** The renderer with the app's three pictures (res/drawable-nodpi: decoded unscaled). */
    static TidegleamRenderer newRenderer(Resources res) {
        BitmapFactory.Options argb = new BitmapFactory.Options();
        argb.inPreferredConfig = Bitmap.Config.ARGB_8888;
        return new TidegleamRenderer(
                BitmapFactory.decodeResource(res, R.drawable.caustics, argb),
                BitmapFactory.decodeResource(res, R.drawable.lake, argb),
                BitmapFactory.decodeResource(res, R.drawable.lake_at_night, argb));
    }

    private static WaterEngine drawingEngine() {
        return visibleEngines.isEmpty() ? null : visibleEngines.get(visibleEngines.size() - 1);
    }

    private final class WaterEngine extends Engine {
        private EngineSurfaceView view;
        private TidegleamRenderer renderer;

        /** A GLSurfaceView on the engine's surface instead of a window's. */
        private final class EngineSurfaceView extends GLSurfaceView {
            EngineSurfaceView(Context context) {
                super(context);
            }

            @Override
            public SurfaceHolder getHolder() {
                return getSurfaceHolder();
            }

            /** Ends the render thread, as detaching a view from its window does. */
            void release() {
                super.onDetachedFromWindow();
            }
        }

        @Override
        public void onCreate(SurfaceHolder surfaceHolder) {
            super.onCreate(surfaceHolder);
            setTouchEventsEnabled(true);
            renderer = newRenderer(getResources());
            view = new EngineSurfaceView(TidegleamWallpaper.this);
            renderer.attachTo(view);  // ES 2.0, the renderer, frames on request
            view.onPause();  // until this engine is the one that draws
            renderer.onPause();
        }

        @Override
        public void onVisibilityChanged(boolean visible) {
            setVisible(visible);
        }

        @Override
        public void onTouchEvent(MotionEvent event) {
            if (drawingEngine() == this) renderer.queueTouch(event);
        }

        @Override
        public void onDestroy() {
            setVisible(false);
            view.release();
            super.onDestroy();
        }

        private void setVisible(boolean visible) {
            WaterEngine before = drawingEngine();
            visibleEngines.remove(this);
            if (visible) visibleEngines.add(this);
            WaterEngine after = drawingEngine();
            if (before == after) return;
            if (before != null) before.pause();
            if (after != null) after.resume();
        }

        private void pause() {
            view.onPause();
            renderer.onPause();
        }

        private void resume() {
            view.onResume();
            renderer.onResume();
        }
    }
}
