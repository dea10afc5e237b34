// The options of an effect: their names, types and ranges, checked before
// anything changes.

export const pictureOptions = ['background', 'alternateBackground', 'waterTexture'];

// The preview's shading values: [low, high, default].
export const shadingRanges = {
  refractiveIndex: [0.5, 3, 1.33],
  blend: [0, 10, 1],
  alphaRatio1: [0, 10, 0.2],
  alphaRatio2: [0, 10, 0],
  fresnel: [0, 100, 1],
  specular: [0, 100, 3],
  exponent: [0, 1000, 20],
};

export const defaults = {
  ink: true,
  inkColor: [0.95, 0.35, 0.55],
  interactive: true,
  maxPixelRatio: 2,
  frameRate: 60,
  reducedMotion: 'auto',
  autoFrames: true,
};

const optionNames = [...pictureOptions, 'ink', 'inkColor', 'shading', 'interactive', 'maxPixelRatio',
  'frameRate', 'reducedMotion', 'autoFrames'];

export function isPictureOption(name) {
  return pictureOptions.includes(name);
}

const has = (name) => typeof globalThis[name] === 'function';

function isPictureSource(value) {
  if (typeof value === 'string') return value.length > 0;
  if (has('URL') && value instanceof URL) return true;
  return ['HTMLImageElement', 'SVGImageElement', 'HTMLCanvasElement', 'OffscreenCanvas', 'ImageBitmap',
    'ImageData', 'Blob', 'HTMLVideoElement'].some((type) => has(type) && value instanceof globalThis[type]);
}

function checkBoolean(name, value) {
  if (typeof value !== 'boolean') throw new TypeError(`tidegleam: ${name} must be true or false, not ${describe(value)}`);
  return value;
}

function checkNumber(name, value, low, high, lowOpen = false) {
  if (typeof value !== 'number' || Number.isNaN(value)) {
    throw new TypeError(`tidegleam: ${name} must be a number, not ${describe(value)}`);
  }
  if (!(lowOpen ? value > low : value >= low) || !(value <= high)) {
    const range = lowOpen ? `greater than ${low} and at most ${high}` : `${low} to ${high}`;
    throw new RangeError(`tidegleam: ${name} must be ${range}, not ${value}`);
  }
  return value;
}

function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'string') return JSON.stringify(value);
  if (typeof value === 'object') return value.constructor ? `a ${value.constructor.name}` : 'an object';
  return `${typeof value} ${String(value)}`;
}

// A CSS colour through a 2D context's parser, as [r, g, b] in 0..1.
let colorContext = null;
function parseCssColor(text) {
  if (!colorContext) {
    if (typeof document === 'undefined') return null;
    colorContext = document.createElement('canvas').getContext('2d');
    if (!colorContext) return null;
  }
  const parsed = [];
  for (const sentinel of ['#000000', '#ffffff']) {
    colorContext.fillStyle = sentinel;
    colorContext.fillStyle = text;
    parsed.push(colorContext.fillStyle);
  }
  if (parsed[0] !== parsed[1]) return null;  // not a colour: the sentinels stayed
  const value = parsed[0];
  if (value[0] === '#') return [1, 3, 5].map((i) => parseInt(value.slice(i, i + 2), 16) / 255);
  const channels = /rgba?\(([^)]*)\)/.exec(value);
  if (!channels) return null;
  return channels[1].split(',').slice(0, 3).map((c) => Number(c) / 255);
}

function checkInkColor(value) {
  if (typeof value === 'string') {
    const rgb = parseCssColor(value);
    if (!rgb) throw new TypeError(`tidegleam: inkColor ${JSON.stringify(value)} is not a CSS colour`);
    return rgb;
  }
  if (!Array.isArray(value) || value.length !== 3) {
    throw new TypeError(`tidegleam: inkColor must be a CSS colour string or [r, g, b], not ${describe(value)}`);
  }
  return value.map((c, i) => checkNumber(`inkColor[${i}]`, c, 0, 1));
}

function checkShading(value, current) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw new TypeError(`tidegleam: shading must be an object with any of ${Object.keys(shadingRanges).join(', ')}`);
  }
  const shading = { ...current };
  for (const key of Object.keys(value)) {
    const range = shadingRanges[key];
    if (!range) {
      throw new TypeError(`tidegleam: shading has no value ${JSON.stringify(key)}; its values are ${Object.keys(shadingRanges).join(', ')}`);
    }
    shading[key] = checkNumber(`shading.${key}`, value[key], range[0], range[1]);
  }
  return shading;
}

export function defaultShading() {
  return Object.fromEntries(Object.entries(shadingRanges).map(([key, range]) => [key, range[2]]));
}

// The options given, checked: a record of the values to apply (shading
// merged into current). Throws a TypeError or RangeError naming the option.
export function checkOptions(options, current) {
  if (options === null || typeof options !== 'object') {
    throw new TypeError(`tidegleam: the options must be an object, not ${describe(options)}`);
  }
  const checked = {};
  for (const name of Object.keys(options)) {
    const value = options[name];
    if (!optionNames.includes(name)) {
      throw new TypeError(`tidegleam: no option ${JSON.stringify(name)}; the options are ${optionNames.join(', ')}`);
    }
    if (value === undefined) continue;
    if (isPictureOption(name)) {
      if (!isPictureSource(value)) {
        throw new TypeError(`tidegleam: ${name} must be a URL string, HTMLImageElement, HTMLCanvasElement, ` +
          `ImageBitmap, ImageData or Blob, not ${describe(value)}`);
      }
      checked[name] = value;
    } else if (name === 'ink' || name === 'interactive' || name === 'autoFrames') {
      checked[name] = checkBoolean(name, value);
    } else if (name === 'inkColor') {
      checked[name] = checkInkColor(value);
    } else if (name === 'shading') {
      checked[name] = checkShading(value, current.shading);
    } else if (name === 'maxPixelRatio') {
      checked[name] = checkNumber(name, value, 0, 16, true);
    } else if (name === 'frameRate') {
      if (value !== 60 && value !== 30) throw new RangeError(`tidegleam: frameRate must be 60 or 30, not ${describe(value)}`);
      checked[name] = value;
    } else if (name === 'reducedMotion') {
      if (!['auto', 'reduce', 'no-preference'].includes(value)) {
        throw new RangeError(`tidegleam: reducedMotion must be "auto", "reduce" or "no-preference", not ${describe(value)}`);
      }
      checked[name] = value;
    }
  }
  return checked;
}
