package javax.microedition.khronos.opengles;

/** Desktop stand-in for the GL handle handed to GLSurfaceView.Renderer (unused by the renderer). */
public interface GL10 {}
