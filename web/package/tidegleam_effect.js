// One effect on one canvas: its own core instance and WebGL context, the
// pointer as its touches, its frames paced by the display and stopped while
// nothing can change (still, paused, off-screen, in a hidden tab).
import { checkOptions, isPictureOption } from './options.js';
import { loadPicture } from './pictures.js';

const actions = { down: 0, up: 1, move: 2, cancel: 3 };
const slots = { waterTexture: 0, background: 1, alternateBackground: 2 };
// The core's surface sides (the host kit's minSurfaceSide and maxSurfaceSide).
const minSurfaceSide = 16;
const maxSurfaceSide = 4096;
const constructing = Symbol('tidegleam');

export class Tidegleam extends EventTarget {
  // Made by createTidegleam only.
  constructor(token, setUp) {
    super();
    if (token !== constructing) throw new TypeError('tidegleam: make an effect with createTidegleam(target, options)');
    const {
      core, gl, canvas, madeCanvas, target, restorePosition, options, box, surface, textureLimit, surfaceLimit, release,
    } = setUp;
    this._core = core;
    this._gl = gl;
    // Taken now: a lost context gives no extensions.
    this._loseExtension = gl.getExtension('WEBGL_lose_context');
    this._canvas = canvas;
    this._madeCanvas = madeCanvas;
    this._target = target;
    this._restorePosition = restorePosition;  // the target was made position: relative
    this._boxSize = box;  // the canvas's CSS box, until a resize or a pointer event measures it again
    this._release = release;  // the canvas free for another effect
    this._options = options;
    this._destroyed = false;
    this._paused = false;
    this._contextLost = false;
    this._starting = true;  // set up, its pictures not yet handed in: no frames
    this._onScreen = true;
    this._still = false;
    this._alternate = false;
    this._frameCount = 0;
    this._pendingFrame = 0;
    this._lastFrame = -Infinity;
    this._pointer = null;  // the pointer id that is the finger
    this._pictureRequests = [0, 0, 0];
    this._width = surface.width;
    this._height = surface.height;
    this._tick = (now) => this._onAnimationFrame(now);

    this._handle = core.GL.registerContext(gl, { majorVersion: 1, minorVersion: 0, enableExtensionsByDefault: 1 });
    core.GL.makeContextCurrent(this._handle);
    // The GL's limits, taken once at set-up: a lost context answers null.
    this._textureLimit = textureLimit;
    this._surfaceLimit = surfaceLimit;
    this._applyShading();
    this._applyInkColor();
    const started = core._tgStart(this._width, this._height, options.ink ? 1 : 0);
    if (started !== 0) {
      throw new Error(started === 2
        ? 'tidegleam: this browser\'s WebGL could not build the effect\'s shaders'
        : 'tidegleam: the effect could not be set up');
    }
    this._listen();
    this._motionReduced = this._wantsReducedMotion();  // calm already
  }

  // The decoded pictures in (the set-up, built meanwhile, waited for
  // nothing but the core), then the first frame: on screen at the next paint.
  _begin(pictures) {
    for (const [name, picture] of Object.entries(pictures)) {
      if (!this._handPicture(slots[name], picture)) throw refused(name, picture);
    }
    this._starting = false;
    if (this._mayDraw() && this._options.autoFrames) this._drawFrame();
    this._wake();
    // The generated water texture (when none was given) after the first
    // frame: calm water shows none of it.
    if (!pictures.waterTexture) setTimeout(() => this._makeWaterTexture(), 0);
  }

  get canvas() { return this._canvas; }
  get isStill() { return this._still; }
  get frameCount() { return this._frameCount; }
  get width() { return this._width; }
  get height() { return this._height; }
  get destroyed() { return this._destroyed; }

  // A touch in CSS pixels of the canvas's box.
  touch(action, x, y, pressure = 0.5) {
    this._alive();
    if (!(action in actions)) {
      throw new TypeError(`tidegleam: touch action must be "down", "move", "up" or "cancel", not ${JSON.stringify(action)}`);
    }
    checkFinite('x', x);
    checkFinite('y', y);
    checkFinite('pressure', pressure);
    if (this._motionReduced) return;
    this._makeWaterTexture();
    const box = this._box();
    const sx = clampToSurface(x * (this._width / Math.max(box.width, 1)), this._width);
    const sy = clampToSurface(y * (this._height / Math.max(box.height, 1)), this._height);
    const p = Math.min(1, Math.max(0, pressure));
    this._core._tgTouch(actions[action], sx, sy, p);
    this.dispatchEvent(new CustomEvent('touch', { detail: { action, x: sx, y: sy, pressure: p, frame: this._frameCount } }));
    this._changed();
  }

  // A tap at (x, y): a finger down and up.
  drop(x, y) {
    this.touch('down', x, y);
    this.touch('up', x, y);
  }

  clearInk() {
    this._alive();
    this._core._tgClearInk();
    this._changed();
  }

  showAlternate(on) {
    this._alive();
    this._alternate = Boolean(on);
    this._core._tgShowAlternate(this._alternate ? 1 : 0);
    this._changed();
  }

  // Any options; settles when the pictures given are decoded and uploaded.
  // Bad values reject with a TypeError or RangeError and change nothing; a
  // picture that cannot be had rejects with an Error naming the option, and
  // the old picture stays.
  async set(options) {
    this._alive();
    const checked = checkOptions(options, this._options);
    const loads = [];
    let changed = false;
    for (const [name, value] of Object.entries(checked)) {
      if (isPictureOption(name)) {
        loads.push(this._setPicture(name, value));
      } else {
        this._setValue(name, value);
        changed = true;
      }
    }
    if (changed) this._changed();
    const results = await Promise.allSettled(loads);
    const failed = results.find((result) => result.status === 'rejected');
    if (failed) throw failed.reason;
  }

  pause() {
    this._alive();
    this._paused = true;
    this._cancelFrame();
  }

  resume() {
    this._alive();
    this._paused = false;
    this._wake();
  }

  // One library frame now (for hosts with their own loop: autoFrames false).
  drawFrame() {
    this._alive();
    if (this._contextLost) return;
    this._drawFrame();
  }

  // The drawing buffer as RGBA rows top to bottom; meaningful in the task
  // that drew a frame (the buffer is not preserved).
  readPixels() {
    this._alive();
    const gl = this._gl, w = this._width, h = this._height;
    const rows = new Uint8Array(w * h * 4);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, rows);
    // GL rows are bottom to top: flipped in place.
    const row = w * 4;
    const scratch = new Uint8Array(row);
    for (let top = 0, bottom = (h - 1) * row; top < bottom; top += row, bottom -= row) {
      scratch.set(rows.subarray(top, top + row));
      rows.copyWithin(top, bottom, bottom + row);
      rows.set(scratch, bottom);
    }
    return rows;
  }

  destroy() {
    if (this._destroyed) return;
    this._destroyed = true;
    this._cancelFrame();
    this._unlisten();
    const gl = this._gl;
    this._core.GL.deleteContext(this._handle);
    const lose = this._loseExtension;
    if (lose && gl.isContextLost()) {
      // Lost already, and asked back by the lost handler: the browser would
      // hand the canvas a live context that nobody owns.
      this._canvas.addEventListener('webglcontextrestored', () => lose.loseContext(), { once: true });
    } else if (lose) {
      lose.loseContext();
    }
    if (this._madeCanvas) {
      this._canvas.remove();
      if (this._restorePosition) this._target.style.position = '';
    }
    this._core = null;
    this._gl = null;
    this._release();
  }

  // --- inside ---

  // The core keeps whether it is still due (a picture of the host's in slot 0
  // ends it), so a touch may ask every time.
  _makeWaterTexture() {
    if (!this._destroyed) this._core._tgMakeWaterTexture();
  }

  _alive() {
    if (this._destroyed) throw new Error('tidegleam: this effect was destroyed');
  }

  _box() {
    if (!this._boxSize) {
      const rect = this._canvas.getBoundingClientRect();
      this._boxSize = { width: rect.width, height: rect.height };
    }
    return this._boxSize;
  }

  _handPicture(slot, picture) {
    const core = this._core;
    const at = core._tgPictureBuffer(picture.width, picture.height);
    if (!at) return false;
    core.HEAPU8.set(picture.data, at);
    return core._tgTakePicture(slot) === 1;
  }

  async _setPicture(name, source) {
    const slot = slots[name];
    const request = ++this._pictureRequests[slot];
    let picture;
    try {
      picture = await loadPicture(name, source, this._textureLimit);
    } catch (error) {
      if (!this._destroyed) this.dispatchEvent(new CustomEvent('error', { detail: error }));
      throw error;
    }
    // A later request for the slot wins; a destroyed effect takes nothing.
    if (this._destroyed || request !== this._pictureRequests[slot]) return;
    if (!this._handPicture(slot, picture)) {
      const error = refused(name, picture);
      this.dispatchEvent(new CustomEvent('error', { detail: error }));
      throw error;
    }
    this._options[name] = source;
    this._changed();
  }

  _setValue(name, value) {
    this._options[name] = value;
    const core = this._core;
    if (name === 'ink') core._tgSetInk(value ? 1 : 0);
    else if (name === 'inkColor') this._applyInkColor();
    else if (name === 'shading') this._applyShading();
    else if (name === 'interactive') this._listenToPointer();
    else if (name === 'maxPixelRatio') this._resize();
    else if (name === 'reducedMotion') this._applyMotionPreference();
  }

  _applyShading() {
    const s = this._options.shading;
    this._core._tgSetShading(s.refractiveIndex, s.blend, s.alphaRatio1, s.alphaRatio2, s.fresnel, s.specular, s.exponent);
  }

  _applyInkColor() {
    const [r, g, b] = this._options.inkColor;
    this._core._tgSetInkColor(r, g, b);
  }

  _wantsReducedMotion() {
    const setting = this._options.reducedMotion;
    return setting === 'reduce' || (setting === 'auto' && Boolean(this._motionQuery && this._motionQuery.matches));
  }

  // Reduced motion: the water calmed and the ink cleared at once, touches
  // ignored from now on.
  _applyMotionPreference() {
    const reduced = this._wantsReducedMotion();
    if (reduced && !this._motionReduced) {
      this._pointer = null;
      this._core._tgCalm();
      this._changed();
    }
    this._motionReduced = reduced;
  }

  // Anything that can change the picture: not still, and a frame soon.
  _changed() {
    if (this._destroyed) return;
    if (this._still) {
      this._still = false;
      this.dispatchEvent(new Event('wake'));
    }
    this._wake();
  }

  _mayDraw() {
    return !this._destroyed && !this._starting && !this._paused && !this._contextLost && this._onScreen &&
      !(typeof document === 'object' && document.hidden);
  }

  _wake() {
    if (this._pendingFrame || !this._options.autoFrames || this._still || !this._mayDraw()) return;
    this._pendingFrame = requestAnimationFrame(this._tick);
  }

  _cancelFrame() {
    if (this._pendingFrame) cancelAnimationFrame(this._pendingFrame);
    this._pendingFrame = 0;
  }

  _onAnimationFrame(now) {
    this._pendingFrame = 0;
    if (!this._mayDraw() || !this._options.autoFrames) return;
    const period = 1000 / this._options.frameRate;
    // A quarter period of slack keeps a 60 Hz display at every frame and a
    // 120 Hz one at every other.
    if (now - this._lastFrame >= period * 0.75) {
      this._lastFrame = now - this._lastFrame > 2 * period ? now : this._lastFrame + period;
      this._drawFrame();
      if (this._still) return;
    }
    this._pendingFrame = requestAnimationFrame(this._tick);
  }

  _drawFrame() {
    const still = this._core._tgFrame() === 1;
    ++this._frameCount;
    if (still && !this._still) {
      this._still = true;
      this.dispatchEvent(new Event('still'));
    }
  }

  // The drawing buffer for the canvas's box: device pixels exactly when the
  // ratio is within maxPixelRatio and the browser tells them.
  _surfaceFor(entry) {
    const cap = this._options.maxPixelRatio;
    const device = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (device && pixelRatio() <= cap) return fitSurface(device.inlineSize, device.blockSize, this._surfaceLimit);
    return surfaceForBox(this._box(), cap, this._surfaceLimit);
  }

  _resize(entry) {
    if (this._destroyed) return;
    this._boxSize = null;
    if (entry && entry.contentRect) this._boxSize = { width: entry.contentRect.width, height: entry.contentRect.height };
    const box = this._box();
    if (!(box.width > 0 && box.height > 0)) return;  // hidden: the surface stays until it has a size again
    const { width, height } = this._surfaceFor(entry);
    if (width === this._width && height === this._height) return;
    this._width = width;
    this._height = height;
    this._canvas.width = width;
    this._canvas.height = height;
    this._core._tgResize(width, height);
    this.dispatchEvent(new CustomEvent('resize', { detail: { width, height } }));
    this._changed();
    // The resized buffer is blank: draw it before this paint.
    if (this._mayDraw() && this._options.autoFrames) this._drawFrame();
  }

  _listen() {
    const canvas = this._canvas;
    this._listeners = [];
    const on = (target, type, handler, options) => {
      target.addEventListener(type, handler, options);
      this._listeners.push([target, type, handler, options]);
    };
    on(canvas, 'webglcontextlost', (event) => {
      event.preventDefault();  // asks for the context back
      this._contextLost = true;
      this._core._tgContextLost();
      this._cancelFrame();
      this.dispatchEvent(new Event('contextlost'));
    });
    on(canvas, 'webglcontextrestored', () => {
      this._contextLost = false;
      this._core.GL.makeContextCurrent(this._handle);
      if (this._core._tgContextRestored() !== 0) {
        const error = new Error('tidegleam: the restored WebGL context could not build the effect\'s shaders');
        this.dispatchEvent(new CustomEvent('error', { detail: error }));
        return;
      }
      this.dispatchEvent(new Event('contextrestored'));
      this._changed();
    });
    if (typeof document === 'object') on(document, 'visibilitychange', () => this._wake());
    if (typeof matchMedia === 'function') {
      this._motionQuery = matchMedia('(prefers-reduced-motion: reduce)');
      on(this._motionQuery, 'change', () => this._applyMotionPreference());
    }
    if (typeof ResizeObserver === 'function') {
      this._resizeObserver = new ResizeObserver((entries) => this._resize(entries[entries.length - 1]));
      try {
        this._resizeObserver.observe(canvas, { box: 'device-pixel-content-box' });
      } catch {
        this._resizeObserver.observe(canvas);
      }
    }
    if (typeof IntersectionObserver === 'function') {
      this._intersectionObserver = new IntersectionObserver((entries) => {
        this._onScreen = entries[entries.length - 1].isIntersecting;
        if (this._onScreen) this._wake();
        else this._cancelFrame();
      });
      this._intersectionObserver.observe(canvas);
    }
    this._pointerHandlers = null;
    this._listenToPointer();
  }

  _listenToPointer() {
    const canvas = this._canvas;
    const wanted = this._options.interactive;
    if (wanted === Boolean(this._pointerHandlers)) return;
    if (!wanted) {
      for (const [type, handler] of this._pointerHandlers) canvas.removeEventListener(type, handler);
      this._pointerHandlers = null;
      this._pointer = null;
      canvas.style.touchAction = this._touchAction || '';
      return;
    }
    const at = (event, action) => {
      const rect = canvas.getBoundingClientRect();
      this._boxSize = { width: rect.width, height: rect.height };
      this.touch(action, event.clientX - rect.left, event.clientY - rect.top, event.pressure || 0.5);
    };
    const handlers = [
      ['pointerdown', (event) => {
        if (this._pointer !== null || (event.pointerType === 'mouse' && event.button !== 0)) return;
        if (this._motionReduced) return;
        this._pointer = event.pointerId;
        try { canvas.setPointerCapture(event.pointerId); } catch { /* not capturable */ }
        at(event, 'down');
      }],
      ['pointermove', (event) => { if (event.pointerId === this._pointer) at(event, 'move'); }],
      ['pointerup', (event) => {
        if (event.pointerId !== this._pointer) return;
        this._pointer = null;
        at(event, 'up');
      }],
      ['pointercancel', (event) => {
        if (event.pointerId !== this._pointer) return;
        this._pointer = null;
        at(event, 'cancel');
      }],
    ];
    for (const [type, handler] of handlers) canvas.addEventListener(type, handler);
    this._pointerHandlers = handlers;
    // Drags on the effect are touches, not scrolls.
    this._touchAction = canvas.style.touchAction;
    canvas.style.touchAction = 'none';
  }

  _unlisten() {
    for (const [target, type, handler, options] of this._listeners) target.removeEventListener(type, handler, options);
    this._listeners = [];
    if (this._pointerHandlers) {
      this._options.interactive = false;
      this._listenToPointer();
    }
    if (this._resizeObserver) this._resizeObserver.disconnect();
    if (this._intersectionObserver) this._intersectionObserver.disconnect();
  }
}

function refused(name, picture) {
  return new Error(`tidegleam: ${name} ${picture.width} x ${picture.height} was refused by the GL`);
}

// Module-level, as the pointer calls touch() for every event.
function checkFinite(name, value) {
  if (typeof value !== 'number' || !Number.isFinite(value)) {
    throw new TypeError(`tidegleam: touch ${name} must be a finite number, not ${String(value)}`);
  }
}

// A dragged finger may leave the box; far beyond it is as good as at its edge.
function clampToSurface(v, side) {
  return Math.min(2 * side, Math.max(-side, Math.round(v)));
}

function pixelRatio() {
  return typeof devicePixelRatio === 'number' ? devicePixelRatio : 1;
}

// The drawing buffer for a box in CSS pixels: times the device pixel ratio
// up to maxPixelRatio, within limit (the core's alone by default).
export function surfaceForBox(box, maxPixelRatio, limit = maxSurfaceSide) {
  const scale = Math.min(pixelRatio(), maxPixelRatio);
  return fitSurface(Math.round(box.width * scale), Math.round(box.height * scale), limit);
}

// The longest surface side the core and this GL take (the core's alone
// when the context is lost: it answers null).
export function surfaceLimit(gl) {
  const dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
  const renderbuffer = gl.getParameter(gl.MAX_RENDERBUFFER_SIZE);
  if (!dims || !renderbuffer) return maxSurfaceSide;
  return Math.min(maxSurfaceSide, renderbuffer, dims[0], dims[1]);
}

// A drawing buffer within limit: each side at least the core's least, the
// shape kept.
export function fitSurface(width, height, limit) {
  const scale = Math.min(1, limit / Math.max(width, height, 1));
  return {
    width: Math.min(limit, Math.max(minSurfaceSide, Math.round(width * scale))),
    height: Math.min(limit, Math.max(minSurfaceSide, Math.round(height * scale))),
  };
}

export function makeTidegleam(setUp) {
  return new Tidegleam(constructing, setUp);
}
