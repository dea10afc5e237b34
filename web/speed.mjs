// The page's speed in headless chromium (a measurement to read, not a test):
// the library's main-thread time per frame (the effect's drawFrame: water
// step, triples, the library's frame with the inline solver step; GL work
// queued, not waited for) with frames driven back to back during a drag with
// ink on, at each surface size; and the frame rate the page holds with its own
// pacing. Each page folder built as scripts/web.sh builds it:
//   node web/speed.mjs build-web/page build-web-nosimd/page
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { startServer } from './serve.mjs';
import { launchChromium } from './tests/browser.mjs';

const folders = process.argv.slice(2);
const sizes = [[540, 960], [1080, 1920]];
const framesMeasured = 600;

const percentile = (values, share) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
};

const browser = await launchChromium();
for (const folder of folders) {
  const server = await startServer(folder, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const size = (name) => statSync(join(folder, name)).size;
  const gz = (name) => gzipSync(readFileSync(join(folder, name))).length;
  const wasm = 'tidegleam/tidegleam-core.wasm', glue = 'tidegleam/tidegleam-core.js';
  console.log(`${folder}: ${wasm} ${size(wasm)} bytes (${gz(wasm)} gzipped), ` +
              `${glue} ${size(glue)} bytes (${gz(glue)} gzipped)`);
  for (const [width, height] of sizes) {
    const page = await browser.newPage({ viewport: { width: 1400, height: 2100 } });
    await page.goto(`${base}?manual&size=${width}x${height}`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    // A slow circle with ink on, one move a frame, the frames back to back,
    // timed in blocks of ten: the page's clock has a coarse grain (0.1 ms
    // without cross-origin isolation).
    const times = await page.evaluate(({ width, height, count }) => {
      const t = window.tidegleam;
      t.frames(30);
      const cx = width / 2, cy = height / 2, r = width / 4;
      t.touch(0, Math.round(cx + r), Math.round(cy), 0.5);
      const times = [];
      for (let i = 0; i < count; i += 10) {
        const begin = performance.now();
        for (let j = i; j < i + 10; ++j) {
          const a = (j / 120) * 2 * Math.PI;
          t.touch(2, Math.round(cx + r * Math.cos(a)), Math.round(cy + r * Math.sin(a)), 0.5);
          t.frames(1);
        }
        times.push((performance.now() - begin) / 10);
      }
      t.touch(1, Math.round(cx + r), Math.round(cy), 0);
      return times;
    }, { width, height, count: framesMeasured });
    const median = percentile(times, 0.5), p95 = percentile(times, 0.95);
    // The same frames waited for until the GL has drawn them (a one-pixel
    // read-back): what SwiftShader's rasterisation adds in the GPU process.
    const drawn = await page.evaluate(({ width, height, count }) => {
      const t = window.tidegleam;
      const gl = document.getElementById('canvas').getContext('webgl');
      const pixel = new Uint8Array(4);
      const cx = width / 2, cy = height / 2, r = width / 4;
      t.touch(0, Math.round(cx + r), Math.round(cy), 0.5);
      const times = [];
      for (let i = 0; i < count; ++i) {
        const a = (i / 120) * 2 * Math.PI;
        t.touch(2, Math.round(cx + r * Math.cos(a)), Math.round(cy + r * Math.sin(a)), 0.5);
        const begin = performance.now();
        t.frames(1);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        times.push(performance.now() - begin);
      }
      t.touch(1, Math.round(cx + r), Math.round(cy), 0);
      return times;
    }, { width, height, count: 120 });
    await page.close();

    // The page's own pacing at 60 Hz, for five seconds, with a finger moving.
    const paced = await browser.newPage({ viewport: { width: 1400, height: 2100 } });
    await paced.goto(`${base}?size=${width}x${height}`);
    await paced.waitForFunction(() => document.body.dataset.ready === 'true');
    const pacing = await paced.evaluate(({ width, height }) => new Promise((done) => {
      const t = window.tidegleam;
      const cx = width / 2, cy = height / 2, r = width / 4;
      t.touch(0, Math.round(cx + r), Math.round(cy), 0.5);
      let i = 0;
      const mover = setInterval(() => {
        const a = (++i / 120) * 2 * Math.PI;
        t.touch(2, Math.round(cx + r * Math.cos(a)), Math.round(cy + r * Math.sin(a)), 0.5);
      }, 16);
      const start = t.frameCount();
      setTimeout(() => {
        clearInterval(mover);
        done({ frames: t.frameCount() - start, lastSecond: t.frameRate(), median: t.medianMs() });
      }, 5000);
    }), { width, height });
    await paced.close();
    console.log(`  ${width} x ${height}: library ${median.toFixed(3)} ms a frame (median of ${framesMeasured / 10} blocks of ten), ` +
                `p95 ${p95.toFixed(3)} ms; ` +
                `until drawn ${percentile(drawn, 0.5).toFixed(1)} ms (median of 120); paced at 60 Hz: ${(pacing.frames / 5).toFixed(1)} frames a second ` +
                `over 5 s, library median ${pacing.median.toFixed(3)} ms`);
  }
  server.close();
}
await browser.close();
