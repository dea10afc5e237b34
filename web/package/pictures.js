// Pictures from what users hand in, as RGBA rows top to bottom, no larger
// than the GL's texture limit.

function scratchContext(width, height) {
  const canvas = typeof OffscreenCanvas === 'function'
    ? new OffscreenCanvas(width, height)
    : Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('tidegleam: this browser gives no 2D canvas to read pictures with');
  return context;
}

function sourceName(source) {
  if (typeof source === 'string') return source;
  if (source instanceof URL) return source.href;
  if (typeof HTMLImageElement === 'function' && source instanceof HTMLImageElement) return source.currentSrc || source.src;
  return `the ${source.constructor.name}`;
}

async function fetchPicture(option, url) {
  let response;
  try {
    response = await fetch(url, { mode: 'cors', credentials: 'same-origin' });
  } catch (cause) {
    // A network error and a cross-origin answer without CORS look alike to
    // fetch; an opaque request tells them apart.
    let opaque = false;
    try {
      opaque = (await fetch(url, { mode: 'no-cors' })).type === 'opaque';
    } catch { /* unreachable */ }
    throw new Error(opaque
      ? `tidegleam: ${option} ${url} is cross-origin and its server sends no CORS header ` +
        '(Access-Control-Allow-Origin), so WebGL may not use it'
      : `tidegleam: ${option} ${url} could not be loaded (network error)`, { cause });
  }
  if (!response.ok) throw new Error(`tidegleam: ${option} ${url} could not be loaded (HTTP ${response.status})`);
  const blob = await response.blob();
  try {
    return await createImageBitmap(blob);
  } catch (cause) {
    throw new Error(`tidegleam: ${option} ${url} is not a picture this browser decodes (${blob.type || 'no type'})`,
      { cause });
  }
}

async function decodable(option, source) {
  if (typeof source === 'string' || source instanceof URL) {
    return fetchPicture(option, new URL(source, typeof document === 'object' ? document.baseURI : undefined).href);
  }
  if (typeof Blob === 'function' && source instanceof Blob) {
    try {
      return await createImageBitmap(source);
    } catch (cause) {
      throw new Error(`tidegleam: ${option} is a Blob that is no picture this browser decodes (${source.type || 'no type'})`,
        { cause });
    }
  }
  if (typeof HTMLImageElement === 'function' && source instanceof HTMLImageElement) {
    try {
      await source.decode();
    } catch (cause) {
      throw new Error(`tidegleam: ${option} ${sourceName(source)} could not be loaded`, { cause });
    }
  }
  return source;
}

function sizeOf(source) {
  if (typeof HTMLImageElement === 'function' && source instanceof HTMLImageElement) {
    return [source.naturalWidth, source.naturalHeight];
  }
  if (typeof HTMLVideoElement === 'function' && source instanceof HTMLVideoElement) {
    return [source.videoWidth, source.videoHeight];
  }
  if (typeof SVGImageElement === 'function' && source instanceof SVGImageElement) {
    return [source.width.baseVal.value, source.height.baseVal.value];
  }
  return [source.width, source.height];
}

// { width, height, data } for the option's source; throws an Error naming
// the option (and the URL) when it cannot be had.
export async function loadPicture(option, source, limit) {
  const picture = await decodable(option, source);
  const [width, height] = sizeOf(picture);
  if (!(width >= 1 && height >= 1)) throw new Error(`tidegleam: ${option} ${sourceName(source)} has no pixels`);
  const scale = Math.min(1, limit / Math.max(width, height));
  const isData = typeof ImageData === 'function' && picture instanceof ImageData;
  if (scale === 1 && isData) return { width, height, data: picture.data };
  const w = Math.max(1, Math.round(width * scale));
  const h = Math.max(1, Math.round(height * scale));
  if (scale < 1) {
    console.warn(`tidegleam: ${option} ${sourceName(source)} is ${width} x ${height}, larger than this GL's ` +
      `texture limit of ${limit}: scaled to ${w} x ${h}`);
  }
  const context = scratchContext(w, h);
  context.imageSmoothingQuality = 'high';
  const drawn = isData ? await createImageBitmap(picture) : picture;
  context.drawImage(drawn, 0, 0, w, h);
  if (drawn !== source && typeof drawn.close === 'function') drawn.close();
  try {
    return { width: w, height: h, data: context.getImageData(0, 0, w, h).data };
  } catch (cause) {
    throw new Error(`tidegleam: ${option} ${sourceName(source)} is cross-origin without CORS, so WebGL may not use ` +
      'it (give the image crossorigin="anonymous" and serve it with Access-Control-Allow-Origin)', { cause });
  }
}
