// What the page tests share: the page served from the local server, Debian's
// chromium through Playwright (no browser download), pages that collect their
// errors, frames driven from the test, and RGBA frames as plain byte arrays
// (also read from the native preview's PNG files).
import { accessSync, constants, readFileSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

export const pageDir = process.env.TIDEGLEAM_PAGE_DIR || new URL('../../build-web/page', import.meta.url).pathname;

// Chromium refuses to start as root without its sandbox switched off.
export const rootOnly = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

export function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

// Debian's chromium headless (extra chromium switches as given).
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumOnPath(),
    // Chromium as root needs --no-sandbox (Playwright passes it too); WebGL
    // without a GPU runs on SwiftShader.
    args: [...rootOnly, '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--disable-background-timer-throttling', ...extraArgs],
    timeout: 120000,
  });
}

// One server and browser for a test file (extra chromium switches as given).
export async function openBrowser(extraArgs = []) {
  const server = await startServer(pageDir, 0);
  const browser = await launchChromium(extraArgs);
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    // A page of the effect (query e.g. '?manual'), with its page errors and
    // console errors collected in page.faults; resolves once it runs.
    async open(query = '?manual') {
      const page = await browser.newPage({ viewport: { width: 1200, height: 1000 }, deviceScaleFactor: 1 });
      page.setDefaultTimeout(120000);
      page.faults = [];
      page.on('pageerror', (error) => page.faults.push('page error: ' + error.message));
      page.on('console', (message) => {
        if (message.type() === 'error') page.faults.push('console error: ' + message.text());
      });
      await page.goto(base + query);
      await page.waitForFunction(() => document.body.dataset.ready === 'true' ||
                                       !document.getElementById('message').hidden);
      return page;
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

export const frames = (page, count) => page.evaluate((n) => window.tidegleam.frames(n), count);

// The drawn frame: { width, height, rgba } with rows top to bottom.
export async function readFrame(page) {
  const { width, height, bytes } = await page.evaluate(() => ({
    width: window.tidegleam.width, height: window.tidegleam.height,
    bytes: window.tidegleam.readFrameBase64(),
  }));
  return { width, height, rgba: new Uint8Array(Buffer.from(bytes, 'base64')) };
}

// A mouse drag across the canvas through the surface points, one library
// frame after each pointer event (each event waited for on the page), and
// afterEach(point) after the frame of each point.
export async function drag(page, points, afterEach = async () => {}) {
  const box = await page.locator('#canvas').boundingBox();
  const at = ([x, y]) => [box.x + x, box.y + y];
  let count = await page.evaluate(() => window.tidegleam.touchCount());
  const settle = async () => {
    count += 1;
    await page.waitForFunction((n) => window.tidegleam.touchCount() >= n, count);
    await frames(page, 1);
  };
  await page.mouse.move(...at(points[0]));
  await page.mouse.down();
  await settle();
  await afterEach(points[0]);
  for (const point of points.slice(1)) {
    await page.mouse.move(...at(point));
    await settle();
    await afterEach(point);
  }
  await page.mouse.up();
  await settle();
}

// The RGB of the (2 r + 1)^2 pixels around a surface point of the drawn frame.
export function readPatch(page, [x, y], r = 3) {
  return page.evaluate(([x, y, r]) => {
    const { width, height } = window.tidegleam;
    const frame = window.tidegleam.readFrame();
    const out = [];
    for (let v = Math.max(0, y - r); v <= Math.min(height - 1, y + r); ++v)
      for (let u = Math.max(0, x - r); u <= Math.min(width - 1, x + r); ++u)
        for (let c = 0; c < 3; ++c) out.push(frame[4 * (v * width + u) + c]);
    return out;
  }, [x, y, r]);
}

// Points from (x0, y0) to (x1, y1), count of them.
export function line([x0, y0], [x1, y1], count) {
  return Array.from({ length: count }, (_, i) => {
    const t = i / (count - 1);
    return [Math.round(x0 + (x1 - x0) * t), Math.round(y0 + (y1 - y0) * t)];
  });
}

// Mean absolute difference (0 to 255) of the RGB channels and the share of
// pixels with a channel more than `beyond` off, optionally inside a mask.
export function compare(a, b, beyond = 8, where = null) {
  let sum = 0;
  let off = 0;
  let pixels = 0;
  for (let p = 0; p < a.width * a.height; ++p) {
    if (where && !where(p % a.width, Math.floor(p / a.width))) continue;
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.rgba[4 * p + c] - b.rgba[4 * p + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > beyond) ++off;
    ++pixels;
  }
  return { mean: sum / (3 * pixels), share: off / pixels };
}

export function pixel(frame, x, y) {
  const at = 4 * (y * frame.width + x);
  return [frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]];
}

// An 8-bit RGBA or RGB PNG (what the preview writes, a screenshot; a file
// path or its bytes) as { width, height, rgba }.
export function readPng(path) {
  const file = typeof path === 'string' ? readFileSync(path) : path;
  const name = typeof path === 'string' ? path : 'the PNG';
  let at = 8;
  let width = 0, height = 0, size = 4;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 6 && body[9] !== 2) || body[12] !== 0)
        throw new Error(`${name}: not 8-bit RGBA or RGB`);
      size = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * size;
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= size ? rows[y * stride + x - size] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= size && y > 0 ? rows[(y - 1) * stride + x - size] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  if (size === 4) return { width, height, rgba: rows };
  const rgba = new Uint8Array(4 * width * height).fill(255);
  for (let p = 0; p < width * height; ++p) rgba.set(rows.subarray(3 * p, 3 * p + 3), 4 * p);
  return { width, height, rgba };
}

// A PNG of one colour, width x height, for the file input.
export const solidPng = (width, height, rgb) => picturePng(width, height, () => rgb);

// An RGB PNG, width x height, of the colour rgbAt(x, y) gives.
export function picturePng(width, height, rgbAt) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const out = Buffer.alloc(12 + body.length);
    out.writeUInt32BE(body.length, 0);
    out.write(type, 4, 'latin1');
    body.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;  // RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) rows.set(rgbAt(x, y), y * (width * 3 + 1) + 1 + 3 * x);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}
