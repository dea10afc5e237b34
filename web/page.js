// The page around the effect: sizes the canvas, loads the WebAssembly host,
// turns pointer events into touches, paces one library frame per host frame,
// stops while the effect is still, and connects the controls. ?size=WxH sets
// the surface (default 540x960); ?manual leaves the frames to the caller
// (window.tidegleam.frames), as the tests drive them.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const manual = params.has('manual');
  const sizeMatch = /^(\d+)x(\d+)$/.exec(params.get('size') || '540x960');
  const width = sizeMatch ? Number(sizeMatch[1]) : 540;
  const height = sizeMatch ? Number(sizeMatch[2]) : 960;

  const canvas = document.getElementById('canvas');
  const messageBox = document.getElementById('message');
  const readout = document.getElementById('readout');

  function showMessage(text) {
    messageBox.textContent = text;
    messageBox.hidden = !text;
  }
  function fail(text) {
    showMessage(text);
    readout.textContent = 'not running';
    canvas.hidden = true;
  }

  // Surface pixels are device pixels: the drawing buffer is the surface, its
  // size on the page the surface over the device pixel ratio.
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = width / devicePixelRatio + 'px';

  if (typeof WebAssembly !== 'object' || typeof createTidegleam !== 'function') {
    fail('This browser cannot run the effect: it needs WebAssembly.');
    return;
  }

  createTidegleam({ canvas }).then(start, (error) => fail('The effect did not load: ' + error));

  function start(module) {
    const call = {
      start: module.cwrap('webStart', 'number', ['number', 'number']),
      frame: module.cwrap('webFrame', null, []),
      touch: module.cwrap('webTouch', null, ['number', 'number', 'number', 'number']),
      setOption: module.cwrap('webSetOption', 'string', ['string', 'string']),
      clearInk: module.cwrap('webClearInk', null, []),
      showAlternate: module.cwrap('webShowAlternate', null, ['number']),
      setPicture: module.cwrap('webSetPicture', 'string', ['number', 'number', 'number', 'string']),
      contextLost: module.cwrap('webContextLost', null, []),
      contextRestored: module.cwrap('webContextRestored', 'number', []),
      restart: module.cwrap('webRestart', null, []),
      touchScript: module.cwrap('webTouchScript', 'string', []),
      commandLine: module.cwrap('webCommandLine', 'string', ['string']),
      frameCount: module.cwrap('webFrameCount', 'number', []),
      isStill: module.cwrap('webIsStill', 'number', []),
      readFrame: module.cwrap('webReadFrame', null, ['number']),
      glError: module.cwrap('webGlError', 'number', []),
    };
    const started = call.start(width, height);
    if (started === 1) {
      fail('This browser gives the page no WebGL, which the effect draws with. ' +
           'Turn on hardware acceleration (or WebGL) in its settings, or try another browser.');
      return;
    }
    if (started === 3) {
      fail(`?size=${width}x${height} is not a surface the preview takes: each side 16 to 4096 pixels.`);
      return;
    }
    if (started === 2) {
      fail('The effect could not build its shaders in this browser\'s WebGL.');
      return;
    }

    // Library time per frame (the last 60) and the frames of the last second.
    const frameMs = [];
    const frameTimes = [];
    let contextLost = false;
    let libraryFrames = 0;
    function libraryFrame() {
      if (contextLost) return;
      const begin = performance.now();
      call.frame();
      ++libraryFrames;
      const end = performance.now();
      frameMs.push(end - begin);
      if (frameMs.length > 60) frameMs.shift();
      frameTimes.push(end);
      while (frameTimes.length && frameTimes[0] < end - 1000) frameTimes.shift();
    }
    function medianMs() {
      if (!frameMs.length) return 0;
      const sorted = frameMs.slice().sort((a, b) => a - b);
      return sorted[(sorted.length - 1) >> 1];
    }

    // One library frame per host frame at the chosen rate; none while hidden
    // (no catching up afterwards), while the context is lost, or while the
    // effect is still: then no animation frame is pending at all, and
    // anything that can change the picture (wake) asks for the next one.
    let rate = 60;
    let lastFrame = -Infinity;
    let pendingFrame = 0;  // the animation frame asked for, 0 for none
    let still = false;
    function tick(now) {
      pendingFrame = 0;
      if (document.hidden || contextLost) return;
      const period = 1000 / rate;
      // A quarter period of slack keeps a 60 Hz display at every frame and a
      // 120 Hz one at every other.
      if (now - lastFrame >= period * 0.75) {
        lastFrame = now - lastFrame > 2 * period ? now : lastFrame + period;
        libraryFrame();
        still = call.isStill() === 1;
        if (still) return;
      }
      pendingFrame = requestAnimationFrame(tick);
    }
    function wake() {
      still = false;
      if (!manual && !pendingFrame) pendingFrame = requestAnimationFrame(tick);
    }
    wake();
    document.addEventListener('visibilitychange', () => {
      lastFrame = -Infinity;
      if (!document.hidden) wake();
    });
    // While still the readout is written once and no frame time is kept.
    let idleShown = false;
    setInterval(() => {
      const now = performance.now();
      while (frameTimes.length && frameTimes[0] < now - 1000) frameTimes.shift();
      const idle = still && !frameTimes.length;
      if (idle && idleShown) return;
      idleShown = idle;
      readout.textContent = contextLost ? 'WebGL context lost: waiting for it to come back'
        : `${still ? 'still · ' : ''}library ${medianMs().toFixed(2)} ms a frame (median of the last ${frameMs.length}) · ` +
          `${frameTimes.length} frames a second · ${width} x ${height}`;
    }, 250);

    // One active pointer: down / move / up / cancel in surface pixels, with
    // the event's pressure (a mouse with a button down reports 0.5).
    let activePointer = null;
    function surfacePoint(event) {
      const box = canvas.getBoundingClientRect();
      const x = Math.round((event.clientX - box.left) * width / box.width);
      const y = Math.round((event.clientY - box.top) * height / box.height);
      return [Math.min(Math.max(x, 0), width - 1), Math.min(Math.max(y, 0), height - 1)];
    }
    let touchCount = 0;
    function sendTouch(action, event) {
      const [x, y] = surfacePoint(event);
      call.touch(action, x, y, event.pressure);
      ++touchCount;
      wake();
    }
    canvas.addEventListener('pointerdown', (event) => {
      if (activePointer !== null) return;
      activePointer = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      sendTouch(0, event);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      if (event.pointerId === activePointer) sendTouch(2, event);
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.pointerId !== activePointer) return;
      sendTouch(1, event);
      activePointer = null;
    });
    // A cancelled pointer, or one whose capture went elsewhere without an up,
    // leaves without a rebound.
    for (const type of ['pointercancel', 'lostpointercapture']) {
      canvas.addEventListener(type, (event) => {
        if (event.pointerId !== activePointer) return;
        sendTouch(3, event);
        activePointer = null;
      });
    }

    // A lost context draws nothing until it is back; then it is a new context.
    canvas.addEventListener('webglcontextlost', (event) => {
      event.preventDefault();  // asks the browser to restore it
      contextLost = true;
      call.contextLost();
    });
    canvas.addEventListener('webglcontextrestored', () => {
      contextLost = false;
      if (call.contextRestored() !== 0) fail('The effect could not build its shaders again after the WebGL context came back.');
      else wake();
    });

    // Controls.
    const commandLine = document.getElementById('command-line');
    function setOption(name, value) {
      const problem = call.setOption(name, String(value));
      showMessage(problem);
      commandLine.textContent = call.commandLine('touches.txt');
      wake();
    }
    document.getElementById('ink').addEventListener('change', (e) => setOption('ink', e.target.checked ? 'on' : 'off'));
    document.getElementById('ink-color').addEventListener('input', (e) => setOption('ink-color', e.target.value));
    document.getElementById('show-alternate').addEventListener('change', (e) => {
      call.showAlternate(e.target.checked ? 1 : 0);
      commandLine.textContent = call.commandLine('touches.txt');
      wake();
    });
    document.getElementById('clear-ink').addEventListener('click', () => { call.clearInk(); wake(); });
    for (const slider of document.querySelectorAll('#shading input')) {
      const output = slider.nextElementSibling;
      const update = () => { output.textContent = slider.value; setOption(slider.dataset.option, slider.value); };
      output.textContent = slider.value;
      slider.addEventListener('input', update);
    }
    document.getElementById('rate').addEventListener('change', (e) => {
      rate = Number(e.target.value);
      setOption('fps', rate);
    });
    document.getElementById('restart').addEventListener('click', () => {
      call.restart();
      commandLine.textContent = call.commandLine('touches.txt');
      wake();
    });
    document.getElementById('download').addEventListener('click', () => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([call.touchScript()], { type: 'text/plain' }));
      link.download = 'touches.txt';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
    // The command line names the frames played, which stand while still.
    setInterval(() => { if (!still) commandLine.textContent = call.commandLine('touches.txt'); }, 1000);
    commandLine.textContent = call.commandLine('touches.txt');

    // Your own picture: decoded by the browser as it is stored (no colour
    // conversion, alpha not premultiplied) and handed over as RGBA rows.
    async function takePicture(file) {
      let bitmap;
      try {
        bitmap = await createImageBitmap(file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      } catch (error) {
        showMessage(`${file.name}: not a picture this browser can decode; the previous picture stays.`);
        return false;
      }
      const scratch = document.createElement('canvas');
      scratch.width = bitmap.width;
      scratch.height = bitmap.height;
      const context = scratch.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      bitmap.close();
      const pixels = context.getImageData(0, 0, scratch.width, scratch.height).data;
      const pointer = module._malloc(pixels.length);
      if (!pointer) {
        showMessage(`${file.name}: too large for the page's memory; the previous picture stays.`);
        return false;
      }
      module.HEAPU8.set(pixels, pointer);
      const problem = call.setPicture(pointer, scratch.width, scratch.height, file.name);
      module._free(pointer);
      showMessage(problem ? problem + '; the previous picture stays.' : '');
      commandLine.textContent = call.commandLine('touches.txt');
      wake();
      return !problem;
    }
    const pictureInput = document.getElementById('picture');
    pictureInput.addEventListener('change', () => {
      if (pictureInput.files.length) takePicture(pictureInput.files[0]);
    });
    const surface = document.querySelector('.surface');
    document.addEventListener('dragover', (e) => { e.preventDefault(); surface.classList.add('dropping'); });
    document.addEventListener('dragleave', () => surface.classList.remove('dropping'));
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      surface.classList.remove('dropping');
      if (e.dataTransfer.files.length) takePicture(e.dataTransfer.files[0]);
    });

    // For tests and the console: frames driven by the caller, touches,
    // read-back of the drawn frame (RGBA rows top to bottom), the library
    // frames run since load (by the page or the caller), whether the effect
    // is still, and whether the page keeps an animation frame pending.
    window.tidegleam = {
      width, height,
      frames(count) { for (let i = 0; i < count; ++i) libraryFrame(); },
      touch: (action, x, y, pressure) => { call.touch(action, x, y, pressure); wake(); },
      setOption: (name, value) => { const p = call.setOption(name, String(value)); wake(); return p; },
      clearInk: () => { call.clearInk(); wake(); },
      showAlternate: (on) => { call.showAlternate(on ? 1 : 0); wake(); },
      restart: () => { call.restart(); wake(); },
      touchScript: () => call.touchScript(),
      commandLine: (scriptName) => call.commandLine(scriptName),
      frameCount: () => call.frameCount(),
      libraryFrames: () => libraryFrames,
      isStill: () => call.isStill() === 1,
      framePending: () => pendingFrame !== 0,
      touchCount: () => touchCount,
      contextLost: () => contextLost,
      glError: () => call.glError(),
      medianMs, frameRate: () => frameTimes.length, frameMs: () => frameMs.slice(),
      readFrame() {
        const bytes = width * height * 4;
        const pointer = module._malloc(bytes);
        call.readFrame(pointer);
        const copy = module.HEAPU8.slice(pointer, pointer + bytes);
        module._free(pointer);
        return copy;
      },
      // The same as base64, quicker to hand out of the page.
      readFrameBase64() {
        const bytes = this.readFrame();
        let text = '';
        for (let at = 0; at < bytes.length; at += 0x8000)
          text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
        return btoa(text);
      },
      takePicture,
    };
    document.body.dataset.ready = 'true';
  }
})();
