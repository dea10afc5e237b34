// What the package's tests share: the package's npm tarball (made by
// scripts/web.sh --pack, or given by TIDEGLEAM_PACKAGE_TARBALL), installed
// into a fresh Vite app and built there, or unpacked beside a plain page;
// the generated test pictures; chromium pages that count the WebGL draw
// calls of each canvas and the animation-frame callbacks they run, and keep
// the WebGL contexts and wasm memories they make weakly to count them; and
// screenshots read as pixels (there is no preserveDrawingBuffer).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../serve.mjs';
import { launchChromium, line, picturePng, readPng } from './browser.mjs';

export const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const workDir = join(root, 'build-web', 'tests');
const here = fileURLToPath(new URL('.', import.meta.url));

// The tarball's path, packed once per test file where the test command has
// not packed it.
let tarball = process.env.TIDEGLEAM_PACKAGE_TARBALL;
export function packageTarball() {
  if (!tarball) {
    const out = execFileSync('bash', [join(root, 'scripts/web.sh'), '--pack'], { encoding: 'utf8' });
    tarball = out.trim().split('\n').pop();
  }
  return tarball;
}

// The size of the bytes by GNU gzip -9 (Debian's essential gzip), as the
// weights are quoted.
export const gzipped = (bytes) => execFileSync('gzip', ['-9', '-n', '-c'], { input: bytes }).length;

export const run = (command, args, cwd) => execFileSync(command, args, { cwd, encoding: 'utf8', stdio: 'pipe' });

// A fresh folder of workDir: a copy of the fixture folder of web/tests/,
// with the tarball installed by npm as a user would (`npm install
// ./tidegleam-0.1.0.tgz`).
export function installIn(name, fixture = name) {
  const folder = join(workDir, name);
  rmSync(folder, { recursive: true, force: true });
  cpSync(join(here, fixture), folder, { recursive: true });
  run('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', packageTarball()], folder);
  return folder;
}

// The fixture Vite app with the package installed, built by Vite from
// web/package-lock.json. Gives the app's folder and its built files' folder.
export function buildViteApp() {
  const app = installIn('vite-app');
  writePictures(join(app, 'public', 'pictures'));
  const vite = join(root, 'web', 'node_modules', 'vite', 'bin', 'vite.js');
  const log = run(process.execPath, [vite, 'build', '--logLevel', 'warn'], app);
  return { app, dist: join(app, 'dist'), log };
}

// The plain page's folder: the page, the pictures and the unpacked package
// as tidegleam/.
export function plainPage() {
  const dir = join(workDir, 'plain-page');
  rmSync(dir, { recursive: true, force: true });
  cpSync(join(here, 'plain-page'), dir, { recursive: true });
  writePictures(join(dir, 'pictures'));
  const unpacked = join(workDir, 'unpacked');
  rmSync(unpacked, { recursive: true, force: true });
  mkdirSync(unpacked, { recursive: true });
  run('tar', ['-xzf', packageTarball(), '-C', unpacked]);
  cpSync(join(unpacked, 'package'), join(dir, 'tidegleam'), { recursive: true });
  return dir;
}

// The test pictures, 240 x 320 (the pages give the effects that aspect):
// the top half vertical stripes 12 pixels wide of two colours, the bottom
// half one colour on the left and one on the right.
export const pictureSize = [240, 320];
export const pictures = {
  light: { stripes: [[40, 70, 220], [235, 205, 50]], left: [205, 205, 205], right: [200, 45, 45] },
  mint: { stripes: [[30, 160, 90], [240, 240, 240]], left: [90, 30, 150], right: [250, 150, 30] },
  dusk: { stripes: [[150, 40, 150], [60, 200, 220]], left: [30, 30, 30], right: [120, 200, 60] },
};

export function pictureColour(picture, x, y) {
  const [width, height] = pictureSize;
  if (y < height / 2) return picture.stripes[Math.floor(x / 12) % 2];
  return x < width / 2 ? picture.left : picture.right;
}

function writePictures(dir) {
  mkdirSync(dir, { recursive: true });
  for (const [name, picture] of Object.entries(pictures))
    writeFileSync(join(dir, `${name}.png`), picturePng(...pictureSize, (x, y) => pictureColour(picture, x, y)));
}

// Points of the picture well inside its areas, where the shown picture has
// the picture's colour: stripe middles of the top half, the middles of the
// bottom two areas.
const samples = [
  ...[30, 80, 130].flatMap((y) => [6, 30, 102, 114, 186, 234].map((x) => [x, y])),
  [60, 240], [40, 210], [80, 280], [180, 240], [160, 210], [210, 280],
];

// The samples whose shown colour is further than `tolerance` (in a channel,
// median of a 3 x 3 patch) from the picture's, for a frame of the effect's
// box at any size.
export function pictureMisses(frame, picture, tolerance = 40) {
  const [width, height] = pictureSize;
  const misses = [];
  for (const [x, y] of samples) {
    const shown = patchMedian(frame, Math.round((x + 0.5) * frame.width / width - 0.5),
                              Math.round((y + 0.5) * frame.height / height - 0.5));
    const expected = pictureColour(picture, x, y);
    if (shown.some((value, c) => Math.abs(value - expected[c]) > tolerance))
      misses.push(`(${x}, ${y}): shows ${shown}, the picture ${expected}`);
  }
  return misses;
}

export function patchMedian(frame, x, y, r = 1) {
  const channels = [[], [], []];
  for (let v = Math.max(0, y - r); v <= Math.min(frame.height - 1, y + r); ++v)
    for (let u = Math.max(0, x - r); u <= Math.min(frame.width - 1, x + r); ++u)
      for (let c = 0; c < 3; ++c) channels[c].push(frame.rgba[4 * (v * frame.width + u) + c]);
  return channels.map((list) => list.sort((a, b) => a - b)[list.length >> 1]);
}

// Counts, from before any page script, the draw calls of each canvas's
// WebGL context and the animation-frame callbacks run; and keeps weak
// references to every WebGL context and WebAssembly memory the page makes
// (instantiated modules' exported and imported memories too), to count
// those still alive after a garbage collection.
function watchPage() {
  const perCanvas = new WeakMap();
  let total = 0;
  let animationFrames = 0;
  for (const type of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
    if (!type) continue;
    for (const name of ['drawElements', 'drawArrays']) {
      const draw = type.prototype[name];
      type.prototype[name] = function (...args) {
        ++total;
        perCanvas.set(this.canvas, (perCanvas.get(this.canvas) || 0) + 1);
        return draw.apply(this, args);
      };
    }
  }
  const request = self.requestAnimationFrame;
  self.requestAnimationFrame = function (callback) {
    return request.call(self, (time) => {
      ++animationFrames;
      callback(time);
    });
  };

  const seen = new WeakSet();
  const memories = [];
  const contexts = [];
  const { Memory, Instance } = WebAssembly;
  const noteMemory = (value) => {
    if (value instanceof Memory && !seen.has(value)) {
      seen.add(value);
      memories.push(new WeakRef(value));
    }
  };
  const noteInstance = (instance, imports) => {
    for (const value of Object.values(instance.exports)) noteMemory(value);
    for (const module of Object.values(imports || {})) for (const value of Object.values(module || {})) noteMemory(value);
  };
  WebAssembly.Memory = new Proxy(Memory, {
    construct(target, args, newTarget) {
      const memory = Reflect.construct(target, args, newTarget);
      noteMemory(memory);
      return memory;
    },
  });
  WebAssembly.Instance = new Proxy(Instance, {
    construct(target, args, newTarget) {
      const instance = Reflect.construct(target, args, newTarget);
      noteInstance(instance, args[1]);
      return instance;
    },
  });
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const make = WebAssembly[name];
    WebAssembly[name] = function (source, imports) {
      return make.call(WebAssembly, source, imports).then((result) => {
        noteInstance(result instanceof Instance ? result : result.instance, imports);
        return result;
      });
    };
  }
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const context = getContext.call(this, type, ...rest);
    if (context && /webgl/.test(type) && !seen.has(context)) {
      seen.add(context);
      contexts.push(new WeakRef(context));
    }
    return context;
  };

  self.drawCounter = {
    total: () => total,
    of: (canvas) => perCanvas.get(canvas) || 0,
    animationFrames: () => animationFrames,
    memories: () => memories.filter((ref) => ref.deref()).length,
    contexts: () => contexts.filter((ref) => ref.deref() && !ref.deref().isContextLost()).length,
    // The live contexts' canvases: size, whether in the document, the element holding them.
    liveCanvases: () => contexts.map((ref) => ref.deref()).filter((context) => context && !context.isContextLost())
      .map(({ canvas }) => `${canvas.width}x${canvas.height} ${canvas.isConnected ? 'in' : 'out of'} the document` +
           ` in ${canvas.getRootNode()?.host?.localName ?? canvas.parentNode?.localName ?? 'nothing'}`),
  };
}

// A server on 127.0.0.1 for the folder and a chromium whose pages count
// draw calls and collect their faults.
// Extra chromium switches as given (e.g. a device scale factor: Playwright's
// emulated one leaves devicePixelContentBoxSize at one device pixel a CSS
// pixel, unlike a screen of that ratio).
// `folder` may also be the address of a server already running.
export async function openPackageBrowser(folder, extraArgs = []) {
  const server = folder.startsWith('http') ? null : await startServer(folder, 0);
  const browser = await launchChromium(extraArgs);
  const base = server ? `http://127.0.0.1:${server.address().port}/` : folder;
  return {
    base,
    // Another origin for the same files (no CORS headers are sent).
    otherOrigin: base.replace('127.0.0.1', 'localhost'),
    browser,
    // A page of the folder's index.html (options: a browser context's, e.g.
    // deviceScaleFactor, hasTouch, reducedMotion), once its module ran.
    // prepare(context): e.g. more init scripts or routes, before the page loads.
    async open(options = {}, prepare = null) {
      const settings = { viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1, ...options };
      if (settings.viewport === null) delete settings.deviceScaleFactor;  // the screen's own
      const context = await browser.newContext(settings);
      await context.addInitScript(watchPage);
      if (prepare) await prepare(context);
      const page = await context.newPage();
      page.setDefaultTimeout(120000);
      page.faults = [];
      page.warnings = [];
      page.on('pageerror', (error) => page.faults.push('page error: ' + error.message));
      page.on('console', (message) => {
        if (message.type() === 'error') page.faults.push('console error: ' + message.text());
        if (message.type() === 'warning') page.warnings.push(message.text());
      });
      await page.goto(base);
      await page.waitForFunction(() => document.body.dataset.loaded === 'true');
      return page;
    },
    async close() {
      await browser.close();
      server?.close();
    },
  };
}

// Vite's dev server for the app on 127.0.0.1 (a child process): its address
// once it listens, and stop().
export async function viteDevServer(app) {
  const vite = join(root, 'web', 'node_modules', 'vite', 'bin', 'vite.js');
  const child = spawn(process.execPath, [vite, '--host', '127.0.0.1', '--port', '0', '--clearScreen', 'false'],
                      { cwd: app, stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  const address = await new Promise((done, failed) => {
    const timer = setTimeout(() => failed(new Error(`vite dev server did not start: ${said}`)), 120000);
    const read = (chunk) => {
      said += chunk;
      const found = said.replace(/\x1b\[[0-9;]*m/g, '').match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) {
        clearTimeout(timer);
        done(found[0]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.once('exit', (code) => failed(new Error(`vite dev server ended (${code}): ${said}`)));
  });
  const stop = () => child.kill();
  process.once('exit', stop);  // also when the tests end early
  return { address, stop };
}

// The promise (e.g. a page's event awaited), or a failure naming what did
// not come after a generous time.
export function bounded(promise, what, ms = 120000) {
  let timer;
  const late = new Promise((_, failed) => {
    timer = setTimeout(() => failed(new Error(`${what}: nothing after ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// A screenshot of the element's box in CSS pixels, as { width, height, rgba }.
export async function shoot(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return readPng(await page.screenshot({ clip: box, scale: 'css', animations: 'allow' }));
}

// Screenshots until `accept(frame)` holds (the compositor shows a frame
// some time after it was drawn); the last frame when the time runs out.
export async function shootUntil(page, selector, accept, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const frame = await shoot(page, selector);
    if (accept(frame) || Date.now() > end) return frame;
    await page.waitForTimeout(200);
  }
}

// A mouse drag through the points (CSS pixels of the element's box), a few
// pointer moves between each two, with a pause of an animation frame or two
// between moves (the effect reads its touches each frame).
export async function mouseDrag(page, selector, points) {
  const box = await page.locator(selector).boundingBox();
  const at = ([x, y]) => [box.x + x, box.y + y];
  await page.mouse.move(...at(points[0]));
  await page.mouse.down();
  for (const point of points.slice(1)) {
    await page.mouse.move(...at(point), { steps: 4 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }
  await page.mouse.up();
}

// The effect's box (240 x 320 CSS pixels) shows the picture, and a drag
// across it moves the water along it.
export async function assertShowsAndRipples(page, selector, picture) {
  const before = await shootUntil(page, selector, (frame) => pictureMisses(frame, picture).length === 0);
  assert.deepEqual(pictureMisses(before, picture), [], `${selector} does not show its picture`);
  const path = line([20, 60], [200, 260], 10);
  await mouseDrag(page, selector, path);
  const after = await shootUntil(page, selector, (frame) => changeAlong(before, frame, path) > 20);
  assert.ok(changeAlong(before, after, path) > 20, `${selector}: the drag did not move the water`);
}

// The mean over the points of the largest channel change in a 5 x 5 patch
// around each point (frames of the same box).
export function changeAlong(before, after, points) {
  let sum = 0;
  for (const [x, y] of points) {
    let worst = 0;
    for (let v = Math.max(0, y - 2); v <= Math.min(before.height - 1, y + 2); ++v)
      for (let u = Math.max(0, x - 2); u <= Math.min(before.width - 1, x + 2); ++u)
        for (let c = 0; c < 3; ++c) {
          const at = 4 * (v * before.width + u) + c;
          worst = Math.max(worst, Math.abs(after.rgba[at] - before.rgba[at]));
        }
    sum += worst;
  }
  return sum / points.length;
}

// The largest channel difference anywhere between two frames of one box.
export function largestChange(a, b) {
  let worst = 0;
  for (let i = 0; i < a.rgba.length; ++i)
    if (i % 4 !== 3) worst = Math.max(worst, Math.abs(a.rgba[i] - b.rgba[i]));
  return worst;
}

// The sums of each channel over the 5 x 5 patches around the points.
export function channelSums(frame, points) {
  const sums = [0, 0, 0];
  for (const [x, y] of points)
    for (let v = y - 2; v <= y + 2; ++v)
      for (let u = x - 2; u <= x + 2; ++u)
        for (let c = 0; c < 3; ++c) sums[c] += frame.rgba[4 * (v * frame.width + u) + c];
  return sums;
}

// The WebAssembly memories and WebGL contexts (not lost) of the page still
// alive after a full garbage collection (by the DevTools protocol).
export async function liveObjects(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.detach();
  return page.evaluate(() => ({ memories: window.drawCounter.memories(), contexts: window.drawCounter.contexts() }));
}
