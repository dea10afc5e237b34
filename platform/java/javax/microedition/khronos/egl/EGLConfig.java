package javax.microedition.khronos.egl;

/** Desktop stand-in for the EGL configuration handed to GLSurfaceView.Renderer. */
public abstract class EGLConfig {}
