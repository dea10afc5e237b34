package com.velmora.android.visualeffect.lock.tidegleam.sample;

import android.app.Activity;
import android.content.res.Resources;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.view.MotionEvent;
import android.view.View;
import com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer;

/** The effect full screen: a GLSurfaceView with the renderer, fed the view's touches. */
public final class LockEffectActivity extends Activity {
    private GLSurfaceView view;
    private TidegleamRenderer renderer;

    /** The renderer with the app's three pictures (res/drawable-nodpi: decoded unscaled). */
    static TidegleamRenderer newRenderer(Resources res) {
        BitmapFactory.Options argb = new BitmapFactory.Options();
        argb.inPreferredConfig = Bitmap.Config.ARGB_8888;
        return new TidegleamRenderer(
                BitmapFactory.decodeResource(res, R.drawable.caustics, argb),
                BitmapFactory.decodeResource(res, R.drawable.lake, argb),
                BitmapFactory.decodeResource(res, R.drawable.lake_at_night, argb));
    }

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        renderer = newRenderer(getResources());
        view = new GLSurfaceView(this);
        view.setPreserveEGLContextOnPause(true);  // optional
        renderer.attachTo(view);  // ES 2.0, the renderer, frames on request
        view.setOnTouchListener(new View.OnTouchListener() {
            @Override
            public boolean onTouch(View touched, MotionEvent event) {
                return renderer.queueTouch(event);
            }
        });
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.onPause();
        renderer.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        renderer.onResume();
    }
}
