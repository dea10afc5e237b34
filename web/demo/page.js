// The demo page: a user of the tidegleam package, with the preview's
// controls around it. The effect (its pointer touches, pacing, stillness,
// sizing and context loss) is the package's; the page's own parts come from
// the demo parts wasm: the generated pictures (a small lake at once for the
// first frame, the full-size ones from a worker when made), the preview's
// options and command line, and the touches the effect took, written in the
// preview's touch-script format. ?size=WxH sets the surface in device pixels
// (default 540x960); ?manual leaves the frames to the caller
// (window.tidegleam.frames), as the tests drive them.
import { compileCore, createTidegleam } from './tidegleam/tidegleam.js';
import createDemoParts from './demo_parts.js';

const params = new URLSearchParams(location.search);
const manual = params.has('manual');
const sizeMatch = /^(\d+)x(\d+)$/.exec(params.get('size') || '540x960');
const width = sizeMatch ? Number(sizeMatch[1]) : 540;
const height = sizeMatch ? Number(sizeMatch[2]) : 960;

const surface = document.querySelector('.surface');
const messageBox = document.getElementById('message');
const readout = document.getElementById('readout');
const commandLine = document.getElementById('command-line');
let canvas = document.getElementById('canvas');

// The page's animation frames, the effect's among them: which are pending
// (window.tidegleam.framePending) and how long those that drew a library
// frame took on the main thread (the readout's library time).
const animationFrames = { pending: new Set(), frames: () => 0, took: () => {} };
{
  const request = window.requestAnimationFrame.bind(window);
  const cancel = window.cancelAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    const id = request((now) => {
      animationFrames.pending.delete(id);
      const before = animationFrames.frames();
      const begin = performance.now();
      callback(now);
      if (animationFrames.frames() !== before) animationFrames.took(performance.now() - begin);
    });
    animationFrames.pending.add(id);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    animationFrames.pending.delete(id);
    cancel(id);
  };
}

// The effect's module compiles while the demo's parts load.
compileCore().catch(() => {});

// The full-size pictures, made by a worker that loads the demo's parts at
// once and starts on them when the effect has drawn its first frame (not to
// take a core from it on a small machine); what the worker says before the
// page listens waits for it.
const worker = typeof Worker === 'function'
  ? new Worker(new URL('./demo_worker.js', import.meta.url), { type: 'module' }) : null;
const fromWorker = { early: [], take: null };
if (worker) {
  worker.onmessage = ({ data }) => (fromWorker.take ? fromWorker.take(data) : fromWorker.early.push(data));
  worker.onerror = (event) => {
    event.preventDefault();
    const data = { failed: event.message || 'the worker failed' };
    fromWorker.take ? fromWorker.take(data) : fromWorker.early.push(data);
  };
}
const startWorker = () => worker?.postMessage({ width, height });

function showMessage(text) {
  messageBox.textContent = text;
  messageBox.hidden = !text;
}
function fail(text) {
  showMessage(text);
  readout.textContent = 'not running';
  canvas.hidden = true;
  worker?.terminate();
}

// Surface pixels are device pixels: the canvas's box is the surface over the
// device pixel ratio, and the effect may use that whole ratio.
function sizeCanvas() {
  canvas.style.width = width / devicePixelRatio + 'px';
  canvas.style.height = height / devicePixelRatio + 'px';
}
sizeCanvas();

const actions = ['down', 'up', 'move', 'cancel'];  // the touch script's numbers
const shadingNames = ['refractiveIndex', 'blend', 'alphaRatio1', 'alphaRatio2', 'fresnel', 'specular', 'exponent'];
const scriptName = 'touches.txt';

function wrapParts(module) {
  const text = (pointer) => module.UTF8ToString(pointer);
  const setOption = module.cwrap('demoSetOption', 'number', ['string', 'string']);
  const commandLineOf = module.cwrap('demoCommandLine', 'number', ['string', 'number']);
  return {
    start: (w, h) => text(module._demoStart(w, h)),
    setOption: (name, value) => text(setOption(name, String(value))),
    showAlternate: (on) => module._demoShowAlternate(on ? 1 : 0),
    showsAlternate: () => module._demoShowsAlternate() === 1,
    // The effect's settings as the preview's options hold them.
    settings: () => ({
      ink: module._demoInk() === 1,
      inkColor: [0, 1, 2].map((c) => module._demoInkColor(c)),
      shading: Object.fromEntries(shadingNames.map((name, i) => [name, module._demoShading(i)])),
      frameRate: module._demoFps(),
    }),
    played: (frame, action, x, y, pressure) => module._demoPlayed(frame, action, x, y, pressure),
    restartRecording: () => module._demoRestartRecording(),
    touchScript: () => text(module._demoTouchScript()),
    commandLine: (name, frames) => text(commandLineOf(name, frames)),
    // A slot's generated picture as ImageData (0 caustics, 1 background, 2 night).
    picture(slot, w, h) {
      const pointer = module._demoGenerate(slot, w, h);
      const pw = module._demoPictureWidth(slot), ph = module._demoPictureHeight(slot);
      const image = new ImageData(new Uint8ClampedArray(module.HEAPU8.slice(pointer, pointer + pw * ph * 4).buffer), pw, ph);
      module._demoDropPicture(slot);
      return image;
    },
  };
}

if (typeof WebAssembly !== 'object') {
  fail('This browser cannot run the effect: it needs WebAssembly.');
} else {
  createDemoParts().then(start, (error) => fail('The demo did not load: ' + error));
}

// The steps to the first frame are marked for the benchmark
// (performance.getEntriesByType('mark')).
async function start(module) {
  performance.mark('tidegleam-demo-parts');
  const parts = wrapParts(module);
  if (parts.start(width, height)) {
    fail(`?size=${width}x${height} is not a surface the preview takes: each side 16 to 4096 pixels.`);
    return;
  }
  // A small lake for the first frame, made in a few milliseconds; the
  // texture is stretched over the surface anyway.
  const quick = Math.min(1, 96 / Math.max(width, height));
  const pictures = {
    background: parts.picture(1, Math.max(1, Math.round(width * quick)), Math.max(1, Math.round(height * quick))),
  };
  performance.mark('tidegleam-demo-first-picture');
  let ownPicture = false;  // the user's picture replaces the generated ones for good
  let fullPictures = 0;    // of the worker's three, come
  let settingPictures = 0; // sets of pictures not settled yet

  let effect = null;
  let framesBefore = 0;  // library frames of the effects before a restart
  let frameBase = 0;     // the effect's frames before the page's first (a frame drawn as it was made)
  let touchCount = 0;
  let contextLost = false;
  let applied = null;  // the settings the effect has
  // The last frame read back (for readFrame outside the frame's task).
  let kept = null;
  const frameMs = [];  // main-thread time of the last 60 library frames
  const counts = [];   // [time, library frames] of the last second
  let ticker = 0, ticks = 0;  // the readout's timer

  // A new effect with the pictures and settings of now; `given` tells which
  // pictures it was made with.
  async function makeEffect(given) {
    const settings = parts.settings();
    const made = await createTidegleam(canvas, {
      ...given, ...settings,
      frameRate: settings.frameRate === 30 ? 30 : 60,
      maxPixelRatio: devicePixelRatio,
      autoFrames: !manual,
    });
    applied = settings;
    if (parts.showsAlternate()) made.showAlternate(true);
    made.addEventListener('touch', ({ detail: { action, x, y, pressure, frame } }) => {
      parts.played(frame - frameBase, actions.indexOf(action), x, y, pressure);
      ++touchCount;
    });
    // Stillness is the frame's last look: kept, it answers readFrame later.
    made.addEventListener('still', keepFrame);
    made.addEventListener('wake', wakeTicker);
    made.addEventListener('contextlost', () => { contextLost = true; wakeTicker(); });
    made.addEventListener('contextrestored', () => { contextLost = false; wakeTicker(); });
    made.addEventListener('error', ({ detail }) => showMessage(String(detail?.message || detail)));
    made.addEventListener('resize', ({ detail }) => {
      // A zoom changes the device pixel ratio: the box follows, so that the
      // surface stays the one the command line names.
      if (detail.width !== width || detail.height !== height) sizeCanvas();
    });
    return made;
  }
  // The effect now in use: with frames driven by the caller, its frames
  // count from the caller's first.
  function use(made) {
    effect = made;
    frameBase = manual ? made.frameCount : 0;
    wakeTicker();
    // Settings changed while it was made.
    applySettings().catch((error) => showMessage(error.message));
  }
  // Pictures handed to the effect; ready waits for them to be uploaded.
  function setPictures(list, what) {
    ++settingPictures;
    effect.set(list).catch((error) => showMessage(`${what}: ${error.message}`)).finally(() => {
      --settingPictures;
      markReady();
    });
  }
  // The pictures that came while the effect was made.
  function catchUp(given) {
    const later = Object.keys(pictures).filter((name) => pictures[name] !== given[name]);
    if (later.length) setPictures(Object.fromEntries(later.map((name) => [name, pictures[name]])), 'The generated pictures');
  }

  // The drawing buffer is not preserved: the frame is read back before the
  // task ends, once for all the frames drawn in it.
  let keepQueued = false;
  function keepFrame() {
    if (keepQueued) return;
    keepQueued = true;
    queueMicrotask(() => {
      keepQueued = false;
      if (effect && !contextLost) kept = { frame: effect.frameCount, rgba: effect.readPixels() };
    });
  }

  const given = { ...pictures };
  try {
    use(await makeEffect(given));
  } catch (error) {
    worker?.terminate();
    if (/WebGL/.test(error.message)) {
      fail('This browser gives the page no WebGL, which the effect draws with. ' +
           'Turn on hardware acceleration (or WebGL) in its settings, or try another browser.');
    } else {
      fail('The effect did not start: ' + error.message);
    }
    return;
  }
  startWorker();
  catchUp(given);
  const startedAt = performance.now();
  let firstFrameAt = null;
  const firstFrameLook = () => {
    if (effect.frameCount > 0) firstFrameAt = performance.now();
    else requestAnimationFrame(firstFrameLook);
  };
  if (!manual) requestAnimationFrame(firstFrameLook);

  const frameCount = () => (effect ? effect.frameCount - frameBase : 0);
  const libraryFrames = () => framesBefore + (effect ? effect.frameCount : 0);
  function tookMs(ms) {
    frameMs.push(ms);
    if (frameMs.length > 60) frameMs.shift();
  }
  animationFrames.frames = libraryFrames;
  animationFrames.took = tookMs;
  const showCommandLine = () => { commandLine.textContent = parts.commandLine(scriptName, frameCount()); };

  // The settings the options hold now, handed to the effect where they changed.
  async function applySettings() {
    const now = parts.settings();
    const changed = {};
    if (now.ink !== applied.ink) changed.ink = now.ink;
    if (now.inkColor.some((v, c) => v !== applied.inkColor[c])) changed.inkColor = now.inkColor;
    const shading = Object.fromEntries(shadingNames.filter((n) => now.shading[n] !== applied.shading[n])
      .map((n) => [n, now.shading[n]]));
    if (Object.keys(shading).length) changed.shading = shading;
    if (now.frameRate !== applied.frameRate && (now.frameRate === 30 || now.frameRate === 60))
      changed.frameRate = now.frameRate;
    applied = now;
    if (effect && Object.keys(changed).length) await effect.set(changed);
  }
  function setOption(name, value) {
    const problem = parts.setOption(name, value);
    showMessage(problem);
    if (!problem) applySettings().catch((error) => showMessage(error.message));
    showCommandLine();
    return problem;
  }
  function showAlternate(on) {
    parts.showAlternate(on);
    effect?.showAlternate(on);
    showCommandLine();
  }
  function clearInk() { effect?.clearInk(); }

  // Restart and record: a fresh effect (a fresh wasm instance starts the C
  // library's random numbers afresh, as a preview run does) on a fresh
  // canvas, with the pictures and settings of now and no touches recorded.
  // The old one stays on screen, paused, under the fresh canvas until the
  // fresh effect has drawn.
  let restarting = null;
  function restart() {
    if (restarting) return restarting;
    document.body.dataset.ready = 'false';
    const old = effect, oldCanvas = canvas;
    framesBefore += old.frameCount;
    old.pause();
    effect = null;
    kept = null;
    contextLost = false;
    const fresh = document.createElement('canvas');
    fresh.setAttribute('aria-label', oldCanvas.getAttribute('aria-label'));
    fresh.style.position = 'absolute';
    fresh.style.left = oldCanvas.offsetLeft + 'px';
    fresh.style.top = oldCanvas.offsetTop + 'px';
    oldCanvas.after(fresh);
    canvas = fresh;
    sizeCanvas();
    parts.restartRecording();
    const given = { ...pictures };
    const done = () => {
      old.destroy();
      oldCanvas.remove();
      fresh.id = oldCanvas.id;
      fresh.style.position = fresh.style.left = fresh.style.top = '';
      restarting = null;
    };
    restarting = makeEffect(given).then((made) => {
      done();
      use(made);
      catchUp(given);
      showCommandLine();
      markReady();
    }, (error) => {
      done();
      fail('The effect did not start again: ' + error.message);
    });
    return restarting;
  }

  // The worker's pictures, handed to the effect one by one as they come.
  function markReady() {
    if (fullPictures !== 3 || settingPictures !== 0 || restarting) return;
    if (!performance.getEntriesByName('tidegleam-demo-ready').length) performance.mark('tidegleam-demo-ready');
    document.body.dataset.ready = 'true';
  }
  function fromWorkerTake(data) {
    if (data.problem || data.failed) {
      // The small lake stays.
      showMessage('The full-size pictures could not be made: ' + (data.problem || data.failed));
      fullPictures = 3;
      worker.terminate();
      markReady();
      return;
    }
    const picture = new ImageData(new Uint8ClampedArray(data.pixels), data.width, data.height);
    if (!(ownPicture && data.name !== 'waterTexture')) {
      pictures[data.name] = picture;
      if (effect && !restarting) setPictures({ [data.name]: picture }, `The generated ${data.name}`);
    }
    if (++fullPictures === 3) worker.terminate();
    markReady();
  }
  if (worker) {
    fromWorker.take = fromWorkerTake;
    fromWorker.early.splice(0).forEach(fromWorkerTake);
  } else {
    fullPictures = 3;
  }

  // The readout: library time a frame where the effect reports it, the
  // frames of the last second, the size; and the command line, which names
  // the frames played. Once both have shown the effect still, the page's
  // timer stops too until the effect wakes.
  const frameRate = () => {
    const now = performance.now();
    counts.push([now, libraryFrames()]);
    while (counts.length > 1 && counts[0][0] < now - 1000) counts.shift();
    return counts[counts.length - 1][1] - counts[0][1];
  };
  function tick() {
    const perSecond = frameRate();
    const still = effect ? effect.isStill : false;
    if (++ticks % 4 === 0 || still) showCommandLine();
    if (still && perSecond === 0 && !contextLost) {
      clearInterval(ticker);
      ticker = 0;
    }
    const library = frameMs.length
      ? `${medianMs().toFixed(2)} ms a frame (median of the last ${frameMs.length})` : 'no frame timed yet';
    readout.textContent = contextLost ? 'WebGL context lost: waiting for it to come back'
      : `${still ? 'still · ' : ''}library ${library} · ${perSecond} frames a second · ${width} x ${height}`;
  }
  function wakeTicker() {
    if (!ticker) ticker = setInterval(tick, 250);
  }
  wakeTicker();
  function medianMs() {
    if (!frameMs.length) return 0;
    const sorted = frameMs.slice().sort((a, b) => a - b);
    return sorted[(sorted.length - 1) >> 1];
  }

  // Controls.
  document.getElementById('ink').addEventListener('change', (e) => setOption('ink', e.target.checked ? 'on' : 'off'));
  document.getElementById('ink-color').addEventListener('input', (e) => setOption('ink-color', e.target.value));
  document.getElementById('show-alternate').addEventListener('change', (e) => showAlternate(e.target.checked));
  document.getElementById('clear-ink').addEventListener('click', clearInk);
  for (const slider of document.querySelectorAll('#shading input')) {
    const output = slider.nextElementSibling;
    output.textContent = slider.value;
    slider.addEventListener('input', () => {
      output.textContent = slider.value;
      setOption(slider.dataset.option, slider.value);
    });
  }
  document.getElementById('rate').addEventListener('change', (e) => setOption('fps', e.target.value));
  document.getElementById('restart').addEventListener('click', restart);
  document.getElementById('download').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([parts.touchScript()], { type: 'text/plain' }));
    link.download = scriptName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  showCommandLine();

  // Your own picture: decoded by the browser as it is stored (no colour
  // conversion, alpha not premultiplied), in both background slots as the
  // preview's --background puts it.
  async function takePicture(file) {
    if (restarting) await restarting;
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    } catch {
      showMessage(`${file.name}: not a picture this browser can decode; the previous picture stays.`);
      return false;
    }
    try {
      await effect.set({ background: bitmap, alternateBackground: bitmap });
    } catch (error) {
      showMessage(`${file.name}: ${error.message}; the previous picture stays.`);
      return false;
    }
    ownPicture = true;
    pictures.background = pictures.alternateBackground = bitmap;
    parts.setOption('background', file.name);
    // The package scales a picture beyond the GL's texture limit down to fit.
    const gl = canvas.getContext('webgl');
    const limit = gl?.getParameter(gl.MAX_TEXTURE_SIZE);
    showMessage(limit && Math.max(bitmap.width, bitmap.height) > limit
      ? `${file.name}: ${bitmap.width} x ${bitmap.height} is larger than this GL's texture limit of ${limit}; ` +
        'shown scaled down to fit.' : '');
    showCommandLine();
    return true;
  }
  const pictureInput = document.getElementById('picture');
  pictureInput.addEventListener('change', () => {
    if (pictureInput.files.length) takePicture(pictureInput.files[0]);
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); surface.classList.add('dropping'); });
  document.addEventListener('dragleave', () => surface.classList.remove('dropping'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    surface.classList.remove('dropping');
    if (e.dataTransfer.files.length) takePicture(e.dataTransfer.files[0]);
  });

  // For tests and the console: frames driven by the caller, touches in
  // surface pixels with the touch script's action numbers, read-back of the
  // drawn frame (RGBA rows top to bottom: the frame drawn in this task, or
  // the last one frames() drew or the effect drew before it went still),
  // the library frames run since load (by the effect or the caller), whether
  // the effect is still, and whether the page (the effect or the page
  // itself) keeps an animation frame pending.
  const cssPoint = (x, y) => {
    const box = canvas.getBoundingClientRect();
    return [x * box.width / width, y * box.height / height];
  };
  window.tidegleam = {
    width, height,
    frames(count) {
      if (!effect || contextLost) return;
      for (let i = 0; i < count; ++i) {
        const begin = performance.now();
        effect.drawFrame();
        tookMs(performance.now() - begin);
      }
      keepFrame();
    },
    touch(action, x, y, pressure) {
      if (!effect || !actions[action]) return;
      effect.touch(actions[action], ...cssPoint(x, y), pressure);
    },
    setOption, showAlternate, clearInk, restart, takePicture,
    touchScript: () => parts.touchScript(),
    commandLine: (name) => parts.commandLine(name, frameCount()),
    frameCount, libraryFrames,
    isStill: () => (effect ? effect.isStill : false),
    framePending: () => animationFrames.pending.size > 0,
    touchCount: () => touchCount,
    contextLost: () => contextLost,
    glError: () => canvas.getContext('webgl')?.getError() ?? 0,
    medianMs, frameRate, frameMs: () => frameMs.slice(),
    // ms after navigation: the effect made, its first frame drawn.
    startedAt, firstFrameAt: () => firstFrameAt,
    effect: () => effect,
    readFrame() {
      if (kept && kept.frame === effect.frameCount) return kept.rgba;
      return effect.readPixels();
    },
    // The same as base64, quicker to hand out of the page.
    readFrameBase64() {
      const bytes = this.readFrame();
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
      return btoa(text);
    },
  };
  markReady();
}
