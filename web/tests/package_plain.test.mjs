// The package beyond a bundler: the unpacked tarball served beside a plain
// page of <script type="module"> in chromium; imported by name in Node (as
// server-side rendering does); a TypeScript user checked by tsc --noEmit
// against its hand-written types; its contents and its weight (the code it
// loads, gzip -9, a size the package keeps within a budget).
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  assertShowsAndRipples, gzipped, installIn, openPackageBrowser, pictureMisses, pictures, plainPage, root, run,
  shootUntil,
} from './package_app.mjs';

// The code the package loads (its JS and its wasm), gzip -9, in bytes: what
// it weighs today (57.0 KB), held so that it does not grow. The aim of 40 KB
// is out of reach while the core's solver and water kernels are built for
// speed: their four-lane loops with a body per row kind are 60% of the wasm's
// code, and the whole core built for size still weighs 38.7 KB on its own
// (README, the package's weight).
const weightBudget = 58000;


let installed;  // a folder with the tarball installed by npm
before(() => { installed = installIn('typed-use', 'package-types'); });

test('the tarball holds what its exports and types name, and its code weighs at most 58 KB gzip -9', () => {
  const unpacked = join(installed, 'node_modules', 'tidegleam');
  const manifest = JSON.parse(readFileSync(join(unpacked, 'package.json'), 'utf8'));
  assert.equal(manifest.name, 'tidegleam');
  assert.match(manifest.version, /^0\./);
  assert.equal(manifest.type, 'module');
  assert.deepEqual(Object.keys(manifest.dependencies ?? {}), [], 'runtime dependencies');
  const targets = [manifest.types];
  for (const [path, target] of Object.entries(manifest.exports)) {
    if (typeof target === 'string') targets.push(target);
    else targets.push(...Object.values(target));
    assert.ok(path === '.' || path.startsWith('./'), path);
  }
  assert.ok(manifest.exports['.'] && manifest.exports['./element'], 'exports "." and "./element"');
  for (const target of targets) assert.ok(statSync(join(unpacked, target)).isFile(), `${target} is not in the tarball`);
  let total = 0;
  const lines = [];
  for (const file of readdirSync(unpacked).filter((name) => /\.(m?js|wasm)$/.test(name)).sort()) {
    const bytes = readFileSync(join(unpacked, file));
    const packed = gzipped(bytes);
    total += packed;
    lines.push(`${file} ${bytes.length} B, gzip -9 ${packed} B`);
  }
  console.log(`package code: ${lines.join('; ')}; total gzip -9 ${total} B`);
  assert.ok(lines.some((entry) => entry.includes('.wasm')), 'no wasm in the package');
  assert.ok(total <= weightBudget, `the package's code is ${total} B gzip -9, over ${weightBudget} B`);
});

test('importing the package and tidegleam/element in Node throws nothing', () => {
  const out = run(process.execPath, ['--input-type=module', '-e', `
    const api = await import('tidegleam');
    await import('tidegleam/element');
    console.log(typeof api.createTidegleam, typeof customElements);
  `], installed);
  assert.equal(out.trim(), 'function undefined');
});

// Both ways TypeScript users resolve packages: as bundlers do and as Node does.
for (const resolution of ['bundler', 'nodenext']) {
  test(`tsc --noEmit compiles a usage file against the package's types (moduleResolution ${resolution})`, () => {
    const tsc = join(root, 'web', 'node_modules', 'typescript', 'bin', 'tsc');
    const extra = resolution === 'bundler' ? [] : ['--module', 'nodenext', '--moduleResolution', 'nodenext'];
    try {
      run(process.execPath, [tsc, '-p', 'tsconfig.json', ...extra], installed);
    } catch (error) {
      assert.fail(`tsc: ${error.stdout}${error.stderr}`);
    }
  });
}

describe('a plain page of <script type="module"> without a bundler', () => {
  let browser;
  let page;
  before(async () => {
    browser = await openPackageBrowser(plainPage());
    page = await browser.open();
  });
  after(async () => { await browser?.close(); });

  test('its element shows the picture and its wasm comes from beside the module', async () => {
    await page.waitForFunction(() => document.getElementById('hero').effect);
    const shown = await shootUntil(page, '#hero', (frame) => pictureMisses(frame, pictures.light).length === 0);
    assert.deepEqual(pictureMisses(shown, pictures.light), []);
    assert.equal(await page.locator('#fallback').isVisible(), false);
    const wasm = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((entry) => new URL(entry.name).pathname).filter((path) => path.endsWith('.wasm')));
    assert.deepEqual(wasm, ['/tidegleam/tidegleam-core.wasm']);
    assert.deepEqual(page.faults, []);
  });

  test('a JS instance shows its picture and a drag ripples it', async () => {
    await page.evaluate(async () => {
      const target = document.createElement('div');
      target.id = 'water';
      target.style.cssText = 'width:240px;height:320px';
      document.getElementById('stage').append(target);
      window.water = await window.tidegleamPackage.createTidegleam(target, { background: '/pictures/mint.png' });
    });
    await page.waitForFunction(() => window.water.isStill, null, { timeout: 300000 });
    await assertShowsAndRipples(page, '#water', pictures.mint);
    assert.deepEqual(page.faults, []);
  });
});
