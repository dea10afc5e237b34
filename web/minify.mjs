// Minifies the package's scripts for shipping (terser from web/package-lock.json):
//   node web/minify.mjs OUT_DIR FILE...
// Each FILE (an ES module) is written minified into OUT_DIR under its own name.
import { readFile, writeFile } from 'node:fs/promises';
import { basename, join } from 'node:path';
import { minify } from 'terser';

const [outDir, ...files] = process.argv.slice(2);
if (!outDir || files.length === 0) {
  console.error('minify.mjs: usage: node web/minify.mjs OUT_DIR FILE...');
  process.exit(2);
}
for (const file of files) {
  const source = await readFile(file, 'utf8');
  const result = await minify(source, {
    module: true,
    ecma: 2020,
    compress: { passes: 2 },
    mangle: true,
    keep_classnames: true,  // Tidegleam and TidegleamWaterElement keep their names
    format: { comments: false },
  });
  await writeFile(join(outDir, basename(file)), result.code);
}
