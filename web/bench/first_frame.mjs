// The package's weight and its time to the first frame, in Debian's chromium:
//   node web/bench/first_frame.mjs [--runs N] [--size WxH]
// Weight: every file the package loads, raw and gzip -9. Time: from
// createTidegleam with an already decoded picture to the frame drawn (and to
// the next animation frame, when it is on screen), in fresh pages; also a
// second effect on the same page (module already compiled) and each
// instance's wasm memory.
import { createServer } from 'node:http';
import { readFile, readdir } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { execFileSync } from 'node:child_process';
import { deflateSync, gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const value = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const runs = Number(value('--runs', '5'));
const [width, height] = value('--size', '540x960').split('x').map(Number);
const packageDir = value('--package', new URL('../../build-web/package', import.meta.url).pathname);

const loaded = ['tidegleam.js', 'tidegleam_effect.js', 'core.js', 'options.js', 'pictures.js', 'tidegleam-core.js',
  'tidegleam-core.wasm'];
// GNU gzip -9 (as the weights are quoted), or zlib's level 9 (a little larger) without it.
function gzipped(body) {
  try {
    return execFileSync('gzip', ['-9n'], { input: body, maxBuffer: 1 << 26 }).length;
  } catch {
    return gzipSync(body, { level: 9 }).length;
  }
}
let raw = 0, gzip = 0;
console.log('file                     raw   gzip -9');
for (const file of loaded) {
  const body = await readFile(join(packageDir, file));
  const zipped = gzipped(body);
  raw += body.length;
  gzip += zipped;
  console.log(`${file.padEnd(22)} ${String(body.length).padStart(6)} ${String(zipped).padStart(7)}`);
}
console.log(`${'total'.padEnd(22)} ${String(raw).padStart(6)} ${String(gzip).padStart(7)}`);
const element = await readFile(join(packageDir, 'element.js'));
console.log(`(element.js, with tidegleam/element: ${element.length} raw, ${gzipped(element)} gzip)`);

const page = `<!doctype html><meta charset="utf-8"><style>body{margin:0}#box{width:${width}px;height:${height}px}</style>
<div id="box"></div><script type="module">
import { createTidegleam } from './tidegleam/tidegleam.js';
const picture = document.createElement('canvas');
picture.width = ${width}; picture.height = ${height};
const c = picture.getContext('2d');
const g = c.createLinearGradient(0, 0, ${width}, ${height});
g.addColorStop(0, '#234'); g.addColorStop(0.5, '#c84'); g.addColorStop(1, '#146');
c.fillStyle = g; c.fillRect(0, 0, ${width}, ${height});
for (let i = 0; i < 40; ++i) { c.fillStyle = 'hsl(' + i * 9 + ',60%,60%)'; c.fillRect(i * 13, i * 23, 30, 30); }
const bitmap = await createImageBitmap(picture);
window.results = (async () => {
  const start = performance.now();
  const effect = await createTidegleam(document.getElementById('box'), { background: bitmap });
  const drawn = performance.now();
  await new Promise(requestAnimationFrame);
  const shown = performance.now();
  const second = document.createElement('div');
  second.style.cssText = 'width:${width}px;height:${height}px';
  document.body.append(second);
  const start2 = performance.now();
  const effect2 = await createTidegleam(second, { background: bitmap });
  const drawn2 = performance.now();
  window.effect = effect;
  // A drag on the second effect, its frames drawn here: the main thread's
  // time per library frame (the core's frame and the GL calls it makes).
  effect2.set({ autoFrames: false });
  const frameMs = [];
  effect2.touch('down', 100, 200);
  for (let k = 0; k < 120; ++k) {
    effect2.touch('move', 100 + 3 * k, 200 + 4 * k + 30 * Math.sin(k / 9));
    const begin = performance.now();
    effect2.drawFrame();
    frameMs.push(performance.now() - begin);
  }
  effect2.touch('up', 460, 680);
  frameMs.sort((a, b) => a - b);
  return { dragFrame: frameMs[frameMs.length >> 1], first: drawn - start, shown: shown - start, second: drawn2 - start2,
           memory: effect._core.HEAPU8.length, memory2: effect2._core.HEAPU8.length,
           size: [effect.width, effect.height], frames: effect.frameCount };
})();
</script>`;

// A photo-sized PNG for the navigation page: gradients and bands with a little grain (about a photo's
// JPEG in bytes).
function picturePng(w, h) {
  const rows = Buffer.alloc((w * 3 + 1) * h);
  let seed = 1;
  for (let y = 0; y < h; ++y) {
    const row = y * (w * 3 + 1);
    for (let x = 0; x < w; ++x) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      const n = (seed >>> 24) === 0 ? 9 : 0;
      rows[row + 1 + x * 3] = (x * 255 / w + n) & 255;
      rows[row + 2 + x * 3] = (y * 255 / h + n) & 255;
      rows[row + 3 + x * 3] = ((x + y) & 64) ? 200 : 60;
    }
  }
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}
const png = picturePng(width, height);
// From navigation: a minimal page that makes one effect with a URL picture.
const navigationPage = `<!doctype html><meta charset="utf-8"><style>body{margin:0}#box{width:${width}px;height:${height}px}</style>
<div id="box"></div><script type="module">
import { createTidegleam } from './tidegleam/tidegleam.js';
window.results = createTidegleam(document.getElementById('box'), { background: '/picture.png' })
  .then(() => new Promise(requestAnimationFrame)).then(() => ({ navigation: performance.now() }));
</script>`;

const types = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };
const server = createServer(async (request, response) => {
  const path = new URL(request.url, 'http://x').pathname;
  if (path === '/') return response.writeHead(200, { 'Content-Type': 'text/html' }).end(page);
  if (path === '/navigation') return response.writeHead(200, { 'Content-Type': 'text/html' }).end(navigationPage);
  if (path === '/picture.png') return response.writeHead(200, { 'Content-Type': 'image/png' }).end(png);
  const file = normalize(join(packageDir, path.replace(/^\/tidegleam\//, '')));
  if (!file.startsWith(packageDir)) return response.writeHead(403).end();
  try {
    const body = await readFile(file);
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader', '--disable-background-timer-throttling'],
});
const all = [];
for (let run = 0; run < runs; ++run) {
  for (const path of ['/', '/navigation']) {
    const tab = await browser.newPage({ viewport: { width: width + 20, height: height + 20 } });
    tab.on('pageerror', (error) => console.error('page error:', error.message));
    await tab.goto(`http://127.0.0.1:${server.address().port}${path}`);
    const result = await tab.waitForFunction(() => window.results).then(() => tab.evaluate(() => window.results));
    if (path === '/') all.push(result);
    else all[all.length - 1].navigation = result.navigation;
    await tab.close();
  }
}
const median = (key) => all.map((r) => r[key]).sort((a, b) => a - b)[all.length >> 1];
console.log(`${width}x${height}, ${runs} fresh pages, median ms: createTidegleam to the frame drawn ` +
  `${median('first').toFixed(1)}, to the next animation frame ${median('shown').toFixed(1)}; ` +
  `a second effect on the page ${median('second').toFixed(1)}`);
console.log(`from navigation to the first frame on screen (URL picture ${png.length} bytes): ` +
  `median ${median('navigation').toFixed(1)} ms`);
console.log(`drag frame (main thread, library frame): median ${median('dragFrame').toFixed(2)} ms`);
console.log('runs:', all.map((r) => r.first.toFixed(1)).join(' '));
console.log(`wasm memory per instance: ${all[0].memory / 1048576} MiB (second ${all[0].memory2 / 1048576} MiB); ` +
  `surface ${all[0].size.join('x')}`);
await browser.close();
server.close();
