// Tidegleam on a web page: water that ripples where touched over a picture,
// with ink the finger drops into it. createTidegleam(target, options) makes
// one effect on a canvas (or on a canvas it makes inside any element).
import { instantiateCore, compileCore } from './core.js';
import { checkOptions, defaults, defaultShading, pictureOptions } from './options.js';
import { loadPicture } from './pictures.js';
import { Tidegleam, makeTidegleam, fitSurface, surfaceForBox, surfaceLimit } from './tidegleam_effect.js';

export { Tidegleam, compileCore };

const contextAttributes = {
  alpha: false, depth: false, stencil: false, antialias: false, premultipliedAlpha: false,
  preserveDrawingBuffer: false, powerPreference: 'default',
};

// Canvases an effect draws on: a second effect would share its WebGL context.
const canvasesInUse = new WeakSet();

function isElement(value) {
  return typeof Element === 'function' && value instanceof Element;
}

export async function createTidegleam(target, options) {
  if (!isElement(target)) {
    throw new TypeError('tidegleam: the target must be a canvas or another element to draw in, not ' +
      (target === null ? 'null' : typeof target));
  }
  const current = { ...defaults, shading: defaultShading() };
  const checked = checkOptions(options === undefined ? {} : options, current);
  if (checked.background === undefined) throw new TypeError('tidegleam: the background option is required');
  const settings = { ...current, ...checked };
  const core = instantiateCore();  // downloads and compiles while the pictures load
  core.catch(() => {});

  const madeCanvas = !(target instanceof HTMLCanvasElement);
  if (!madeCanvas && canvasesInUse.has(target)) {
    throw new Error('tidegleam: this canvas already has an effect; destroy it first, or give another canvas');
  }
  const canvas = madeCanvas ? document.createElement('canvas') : target;
  // Taken now: a second call for the canvas while this one waits would share its context.
  canvasesInUse.add(canvas);
  let restorePosition = false;
  if (madeCanvas) {
    canvas.style.cssText = 'position:absolute;inset:0;width:100%;height:100%;display:block';
    if (getComputedStyle(target).position === 'static') {
      target.style.position = 'relative';
      restorePosition = true;
    }
    target.appendChild(canvas);
  }
  const undo = () => {
    canvasesInUse.delete(canvas);
    if (!madeCanvas) return;
    canvas.remove();
    if (restorePosition) target.style.position = '';
  };

  // The drawing buffer sized before the context is made: resizing it
  // afterwards makes the GPU allocate it twice.
  const rect = canvas.getBoundingClientRect();
  let surface = surfaceForBox(rect, settings.maxPixelRatio);
  if (canvas.width !== surface.width) canvas.width = surface.width;
  if (canvas.height !== surface.height) canvas.height = surface.height;
  const gl = canvas.getContext('webgl', contextAttributes);
  if (!gl) {
    undo();
    throw new Error('tidegleam: this browser gives no WebGL (it may be turned off, or the canvas has another ' +
      'context); the effect draws with it');
  }
  if (gl.isContextLost()) {
    undo();
    throw new Error('tidegleam: this canvas\'s WebGL context is lost (the canvas of a destroyed effect cannot be ' +
      'drawn on again); give a fresh canvas');
  }
  const lose = () => {
    const extension = gl.getExtension('WEBGL_lose_context');
    if (extension) extension.loseContext();
  };
  try {
    const textureLimit = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    const names = pictureOptions.filter((name) => checked[name] !== undefined);
    // The pictures load while the core compiles and builds its GPU objects.
    const pictures = Promise.all(names.map((name) => loadPicture(name, checked[name], textureLimit)));
    pictures.catch(() => {});
    const instance = await core;
    const sideLimit = surfaceLimit(gl);
    surface = fitSurface(surface.width, surface.height, sideLimit);  // within this GL's limits too
    if (canvas.width !== surface.width) canvas.width = surface.width;
    if (canvas.height !== surface.height) canvas.height = surface.height;
    const effect = makeTidegleam({
      core: instance, gl, canvas, madeCanvas, target, restorePosition, options: settings,
      box: { width: rect.width, height: rect.height }, surface, textureLimit, surfaceLimit: sideLimit,
      release: () => canvasesInUse.delete(canvas),
    });
    try {
      const loaded = await pictures;
      effect._begin(Object.fromEntries(names.map((name, i) => [name, loaded[i]])));
    } catch (error) {
      effect.destroy();
      throw error;
    }
    return effect;
  } catch (error) {
    lose();
    undo();
    throw error;
  }
}
