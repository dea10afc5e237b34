// The effect's core: the WebAssembly module compiled once per page, and one
// instance of it per effect (the core keeps one effect per instance).
import createCore from './tidegleam-core.js';

let compiled = null;

async function compile() {
  if (typeof WebAssembly !== 'object') throw new Error('tidegleam: this browser has no WebAssembly');
  // Literally here, so that bundlers copy the file beside their output.
  const url = new URL('./tidegleam-core.wasm', import.meta.url);
  let response;
  try {
    response = await fetch(url);
  } catch (cause) {
    throw new Error(`tidegleam: could not load its module ${url}`, { cause });
  }
  if (!response.ok) throw new Error(`tidegleam: could not load its module ${url} (HTTP ${response.status})`);
  const type = response.headers.get('content-type') || '';
  if (WebAssembly.compileStreaming && type.startsWith('application/wasm')) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// Starts the download and compilation (also ahead of the first effect: a
// page may call it early). A failure is not kept: the next call tries again.
export function compileCore() {
  if (!compiled) {
    compiled = compile();
    compiled.catch(() => { compiled = null; });
  }
  return compiled;
}

// A fresh instance: its own memory, its own GL tables.
export async function instantiateCore() {
  const module = await compileCore();
  let failed;
  const failure = new Promise((resolve, reject) => { failed = reject; });
  const ready = createCore({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), failed);
      return {};
    },
    print: () => {},
    printErr: (text) => console.warn('tidegleam:', text),
    onAbort: (what) => failed(new Error(`tidegleam: its module stopped: ${what}`)),
  });
  return Promise.race([ready, failure]);
}
