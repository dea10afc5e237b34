// What the package weighs and how fast it is, in Debian's chromium
// (SwiftShader WebGL, as the tests run it): a measurement to read, not a test.
//   bash scripts/web.sh --build-only   (builds build-web/page with its copy of the package)
//   node web/bench/package_bench.mjs [--page build-web/page] [--runs 5] [--old DIR]
// --old DIR also measures another page folder the same way (e.g. a build of
// the page before the package; its own hooks window.tidegleam.*).
// It prints:
// - weight: every file the package loads on a minimal page (the requests
//   under tidegleam/), raw and gzip -9, and the demo page's own files;
// - navigation to the first frame at 540x960 and 1080x1920: on a minimal
//   page (a div of that size, createTidegleam with a JPEG URL as background)
//   and on the demo page (?size=WxH); "drawn" when createTidegleam has
//   resolved with its first frame drawn, "shown" at the next animation frame
//   (the paint that puts it on screen); the median of --runs fresh browser
//   contexts (no HTTP cache) in a warmed browser, and the first page of a
//   cold browser on its own; the demo page's full-size pictures too;
// - createTidegleam to the first frame with an already decoded 540x960
//   picture (ImageBitmap): with the module not yet compiled, compiled ahead
//   (compileCore), and a second effect on the same page;
// - per drag frame at 540x960 (5 s of mouse moves, one every 16 ms): the
//   main thread's script and task time (CDP Performance metrics) and the
//   CPU of all browser processes (/proc), over the library frames drawn;
// - idle while still (10 s, after the drag has settled): the same per second
//   (each page three times, taking turns; the medians);
// - each instance's wasm memory at both sizes.
import { mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { startServer } from '../serve.mjs';
import { launchChromium } from '../tests/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const pageDir = resolve(option('--page', new URL('../../build-web/page', import.meta.url).pathname));
const oldDir = option('--old', null);
const runs = Number(option('--runs', '5'));
const sizes = [[540, 960], [1080, 1920]];

// The served folder: the built page as /demo/, its package as /tidegleam/,
// the minimal pages and their pictures.
const root = mkdtempSync(join(tmpdir(), 'tidegleam-bench-'));
symlinkSync(pageDir, join(root, 'demo'));
symlinkSync(join(pageDir, 'tidegleam'), join(root, 'tidegleam'));
if (oldDir) symlinkSync(resolve(oldDir), join(root, 'old'));

// The minimal page: a div of the size, the effect on it, the frame times.
// ?decoded: the picture decoded first, then createTidegleam timed from its
// call (&ahead: the module compiled ahead too), and a second effect.
writeFileSync(join(root, 'minimal.html'), `<!doctype html>
<meta charset="utf-8"><title>tidegleam, minimal</title><link rel="icon" href="data:,">
<style>body { margin: 0 } .water { display: block }</style>
<div class="water" id="water"></div>
<script type="module">
import { compileCore, createTidegleam } from './tidegleam/tidegleam.js';
const params = new URLSearchParams(location.search);
const [w, h] = params.get('size').split('x').map(Number);
const box = document.getElementById('water');
box.style.width = w + 'px';
box.style.height = h + 'px';
const picture = 'lake-' + w + 'x' + h + '.jpg';
const nextFrame = () => new Promise(requestAnimationFrame);
window.result = (async () => {
  if (!params.has('decoded')) {
    const effect = await createTidegleam(box, { background: picture, maxPixelRatio: 1 });
    const drawn = performance.now();
    await nextFrame();
    window.effect = effect;
    return { drawn, shown: performance.now(), frames: effect.frameCount, size: [effect.width, effect.height] };
  }
  const bitmap = await createImageBitmap(await (await fetch(picture)).blob());
  if (params.has('ahead')) await compileCore();
  const start = performance.now();
  const effect = await createTidegleam(box, { background: bitmap, maxPixelRatio: 1 });
  const drawn = performance.now() - start;
  await nextFrame();
  const shown = performance.now() - start;
  const other = document.createElement('div');
  other.style.cssText = 'width:' + w + 'px;height:' + h + 'px';
  document.body.append(other);
  const start2 = performance.now();
  const second = await createTidegleam(other, { background: bitmap, maxPixelRatio: 1 });
  const drawn2 = performance.now() - start2;
  window.effect = effect;
  return { drawn, shown, drawn2, frames: effect.frameCount, frames2: second.frameCount,
           memory: effect._core?.HEAPU8?.length, memory2: second._core?.HEAPU8?.length };
})();
</script>
`);

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[(sorted.length - 1) >> 1];
};
const ms = (value) => (value === undefined || value === null ? '-' : value.toFixed(1));
const kb = (bytes) => (bytes / 1024).toFixed(1);

// CPU time (ms) of every process below this one: the browser and its children.
const ticksPerSecond = 100;
function treeCpuMs() {
  const parent = new Map(), cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone */ }
  }
  let total = 0;
  for (const [pid, ticks] of cpu) {
    for (let p = parent.get(pid); p; p = parent.get(p)) {
      if (p === process.pid) {
        total += ticks;
        break;
      }
    }
  }
  return total * 1000 / ticksPerSecond;
}

const server = await startServer(root, 0);
const base = `http://127.0.0.1:${server.address().port}/`;

// A fresh context (no cache) and page, its faults printed.
async function freshPage(browser, width, height) {
  const context = await browser.newContext({ viewport: { width: width + 500, height: height + 100 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  page.on('pageerror', (error) => console.error('  page error:', error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') console.error('  console error:', message.text());
  });
  page.done = () => context.close();
  return page;
}

// The first measurement of all: a cold browser, whose first WebGL context
// starts its GPU process.
let browser = await launchChromium();
const cold = {};
{
  const page = await freshPage(browser, 540, 960);
  await page.goto(base + 'demo/?size=540x960');
  cold.demo = await page.waitForFunction(() => window.tidegleam?.firstFrameAt()).then((h) => h.jsonValue());
  await page.done();
}
await browser.close();
browser = await launchChromium();
{
  const page = await freshPage(browser, 540, 960);
  // The lake pictures the minimal pages load, made by the demo's parts.
  await page.goto(base + 'demo/?manual');
  for (const [width, height] of sizes) {
    const jpeg = await page.evaluate(async ([w, h]) => {
      const { default: createDemoParts } = await import('./demo_parts.js');
      const parts = await createDemoParts();
      const pointer = parts._demoGenerate(1, w, h);
      const [pw, ph] = [parts._demoPictureWidth(1), parts._demoPictureHeight(1)];
      const canvas = new OffscreenCanvas(pw, ph);
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(parts.HEAPU8.slice(pointer, pointer + pw * ph * 4).buffer), pw, ph), 0, 0);
      const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let text = '';
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
      return btoa(text);
    }, [width, height]);
    writeFileSync(join(root, `lake-${width}x${height}.jpg`), Buffer.from(jpeg, 'base64'));
  }
  await page.done();
}
await browser.close();
browser = await launchChromium();
{
  const page = await freshPage(browser, 540, 960);
  await page.goto(base + 'minimal.html?size=540x960');
  cold.minimal = await page.waitForFunction(() => window.result).then(() => page.evaluate(() => window.result));
  await page.done();
}

// Weight: what the minimal page loads of the package, and the demo's own.
async function loadedFiles(url, ready) {
  const page = await freshPage(browser, 540, 960);
  const files = new Set();
  page.on('response', (response) => files.add(new URL(response.url()).pathname));
  await page.goto(url);
  await page.waitForFunction(ready);
  await page.waitForTimeout(500);
  await page.done();
  return [...files].filter((path) => !path.endsWith('/') && !path.endsWith('.jpg'));
}
function weigh(title, paths) {
  console.log(title);
  let raw = 0, gzip = 0;
  for (const path of paths.sort()) {
    const body = readFileSync(join(root, decodeURIComponent(path)));
    const zipped = gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gzip += zipped;
    console.log(`  ${path.padEnd(36)} ${kb(body.length).padStart(8)} KB raw ${kb(zipped).padStart(7)} KB gzip -9`);
  }
  console.log(`  ${'total'.padEnd(36)} ${kb(raw).padStart(8)} KB raw ${kb(gzip).padStart(7)} KB gzip -9`);
}
const packageFiles = (await loadedFiles(base + 'minimal.html?size=540x960', () => window.result))
  .filter((path) => path.startsWith('/tidegleam/'));
weigh('The package as a minimal page loads it:', packageFiles);
const demoFiles = (await loadedFiles(base + 'demo/?size=540x960', () => document.body.dataset.ready === 'true'))
  .filter((path) => !path.startsWith('/demo/tidegleam/'));
weigh('The demo page\'s own files (beside the package):', demoFiles);
if (oldDir) {
  weigh('The old page:', (await loadedFiles(base + 'old/?size=540x960', () => document.body.dataset.ready === 'true')));
}

// Navigation to the first frame.
console.log(`\nNavigation to the first frame, ms (median of ${runs} fresh contexts in a warm browser; ` +
            'drawn / on screen at the next animation frame):');
console.log(`  cold browser, its first page: demo page 540x960 ${ms(cold.demo)}; minimal page 540x960 ` +
            `${ms(cold.minimal.drawn)} / ${ms(cold.minimal.shown)}`);
for (const [width, height] of sizes) {
  const minimal = [], demo = [], full = [], parts = [], lake = [], oldPage = [];
  for (let run = 0; run < runs; ++run) {
    let page = await freshPage(browser, width, height);
    await page.goto(`${base}minimal.html?size=${width}x${height}`);
    const result = await page.waitForFunction(() => window.result).then(() => page.evaluate(() => window.result));
    if (result.frames < 1 || result.size[0] !== width || result.size[1] !== height)
      throw new Error(`minimal page: ${JSON.stringify(result)}`);
    minimal.push(result);
    await page.done();

    page = await freshPage(browser, width, height);
    await page.goto(`${base}demo/?size=${width}x${height}`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const marks = await page.evaluate(() => {
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
      return { first: window.tidegleam.firstFrameAt(), ready: mark('tidegleam-demo-ready'),
               parts: mark('tidegleam-demo-parts'), lake: mark('tidegleam-demo-first-picture') };
    });
    demo.push(marks.first);
    full.push(marks.ready);
    parts.push(marks.parts);
    lake.push(marks.lake);
    await page.done();

    if (oldDir) {
      page = await freshPage(browser, width, height);
      await page.goto(`${base}old/?size=${width}x${height}`);
      // The old page draws its first frame in the animation frame after its set-up.
      await page.waitForFunction(() => window.tidegleam?.frameCount() > 0);
      oldPage.push(await page.evaluate(() => performance.now()));
      await page.done();
    }
  }
  console.log(`  ${width}x${height}: minimal page ${ms(median(minimal.map((r) => r.drawn)))} / ` +
              `${ms(median(minimal.map((r) => r.shown)))}  (runs ${minimal.map((r) => ms(r.shown)).join(' ')}); ` +
              `demo page ${ms(median(demo))} on screen (runs ${demo.map(ms).join(' ')}; its parts loaded at ` +
              `${ms(median(parts))}, its small lake made by ${ms(median(lake))}), its full-size pictures in at ` +
              `${ms(median(full))}` + (oldDir ? `; old page, frame seen by ${ms(median(oldPage))}` : ''));
}

// createTidegleam with a decoded picture.
{
  const later = [], ahead = [];
  for (let run = 0; run < runs; ++run) {
    for (const [list, query] of [[later, 'decoded'], [ahead, 'decoded&ahead']]) {
      const page = await freshPage(browser, 540, 960);
      await page.goto(`${base}minimal.html?size=540x960&${query}`);
      list.push(await page.waitForFunction(() => window.result).then(() => page.evaluate(() => window.result)));
      await page.done();
    }
  }
  const pick = (list, key) => ms(median(list.map((r) => r[key])));
  console.log('\ncreateTidegleam to the first frame, 540x960 ImageBitmap, ms (drawn / on screen): ' +
              `module not yet compiled ${pick(later, 'drawn')} / ${pick(later, 'shown')}; compiled ahead ` +
              `${pick(ahead, 'drawn')} / ${pick(ahead, 'shown')}; a second effect on the page ${pick(ahead, 'drawn2')}`);
  const mib = (bytes) => (bytes ? (bytes / 1048576).toFixed(2) + ' MiB' : 'not readable');
  console.log(`wasm memory per instance at 540x960: ${mib(ahead[0].memory)} (the second ${mib(ahead[0].memory2)})`);
  const page = await freshPage(browser, 1080, 1920);
  await page.goto(`${base}minimal.html?size=1080x1920&decoded&ahead`);
  const big = await page.waitForFunction(() => window.result).then(() => page.evaluate(() => window.result));
  console.log(`wasm memory per instance at 1080x1920: ${mib(big.memory)}`);
  await page.done();
}

// A drag, then stillness: the minimal page, the demo page (and the old one).
const cdpOf = async (page) => {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  return async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    return { script: value('ScriptDuration') * 1000, task: value('TaskDuration') * 1000, cpu: treeCpuMs(),
             at: value('Timestamp') * 1000 };
  };
};
const spans = (from, to) => ({ script: to.script - from.script, task: to.task - from.task, cpu: to.cpu - from.cpu,
                               span: to.at - from.at });
console.log('\nAt 540x960, per drag frame (5 s of moves) and per second while still (10 s), ms:');
const pages = [
  ['minimal page', 'minimal.html?size=540x960', '#water canvas', () => window.effect?.frameCount,
   () => window.effect.isStill],
  ['demo page', 'demo/?size=540x960', '#canvas', () => document.body.dataset.ready === 'true' && window.tidegleam.libraryFrames(),
   () => window.tidegleam.isStill()],
];
if (oldDir) {
  pages.push(['old page', 'old/?size=540x960', '#canvas', () => document.body.dataset.ready === 'true' && window.tidegleam.libraryFrames(),
              () => window.tidegleam.isStill()]);
}
// Each page measured three times, the pages taking turns (the machine's
// load drifts); the medians, and each run's script time per frame.
async function dragAndRest([, path, canvas, framesOf, stillOf]) {
  const page = await freshPage(browser, 540, 960);
  await page.goto(base + path);
  await page.waitForFunction(framesOf);
  const metrics = await cdpOf(page);
  const box = await page.locator(canvas).boundingBox();
  const at = (k) => [box.x + box.width / 2 + box.width / 4 * Math.cos(k * 0.15),
                     box.y + box.height / 2 + box.height / 5 * Math.sin(k * 0.15)];
  await page.mouse.move(...at(0));
  await page.mouse.down();
  const framesFrom = await page.evaluate(framesOf);
  const from = await metrics();
  const begin = Date.now();
  for (let k = 1; Date.now() - begin < 5000; ++k) {
    await page.mouse.move(...at(k));
    await page.waitForTimeout(16);
  }
  const to = await metrics();
  const dragged = (await page.evaluate(framesOf)) - framesFrom;
  await page.mouse.up();
  const drag = spans(from, to);
  await page.waitForFunction(stillOf, null, { timeout: 300000 });
  await page.waitForTimeout(1000);
  const idleFrom = await metrics();
  const idleFrames = await page.evaluate(framesOf);
  await page.waitForTimeout(10000);
  const idle = spans(idleFrom, await metrics());
  const idleDrawn = (await page.evaluate(framesOf)) - idleFrames;
  await page.done();
  return { dragged, fps: dragged * 1000 / drag.span, script: drag.script / dragged, task: drag.task / dragged,
           cpu: drag.cpu / dragged, idleDrawn, idleScript: idle.script * 1000 / idle.span,
           idleTask: idle.task * 1000 / idle.span, idleCpu: idle.cpu * 1000 / idle.span };
}
const measured = pages.map(() => []);
for (let run = 0; run < 3; ++run)
  for (let at = 0; at < pages.length; ++at) measured[at].push(await dragAndRest(pages[at]));
pages.forEach(([name], at) => {
  const list = measured[at];
  const m = (key, digits = 1) => median(list.map((r) => r[key])).toFixed(digits);
  console.log(`  ${name}: ${m('fps')} frames a second; per frame: script ${m('script', 3)} (runs ` +
              `${list.map((r) => r.script.toFixed(3)).join(' ')}), main-thread tasks ${m('task', 3)}, all browser ` +
              `processes' CPU ${m('cpu')}; still: ${list.map((r) => r.idleDrawn).join('/')} frames, per second script ` +
              `${m('idleScript')}, tasks ${m('idleTask')}, all processes' CPU ${m('idleCpu')}`);
});

await browser.close();
server.close();
rmSync(root, { recursive: true, force: true });
