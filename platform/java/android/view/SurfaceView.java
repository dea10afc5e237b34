package android.view;

import android.content.Context;
import android.util.AttributeSet;

/** Desktop stand-in for Android's SurfaceView: only the constructors a GLSurfaceView uses. */
public class SurfaceView extends View {
    public SurfaceView(Context context) {
        super(context);
    }

    public SurfaceView(Context context, AttributeSet attrs) {
        super(context, attrs);
    }
}
