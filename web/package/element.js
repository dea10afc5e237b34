// <tidegleam-water>: the effect as an element, its options as attributes.
// Importing this defines the element where custom elements exist (and does
// nothing elsewhere, e.g. under server-side rendering).
import { createTidegleam } from './tidegleam.js';
import { shadingRanges } from './options.js';

const pictureAttributes = { background: 'background', 'alternate-background': 'alternateBackground', 'water-texture': 'waterTexture' };
const booleanAttributes = { ink: 'ink', interactive: 'interactive' };
const numberAttributes = { 'max-pixel-ratio': 'maxPixelRatio', 'frame-rate': 'frameRate' };
const shadingAttributes = Object.fromEntries(Object.keys(shadingRanges).map((key) => [
  key.replace(/[A-Z0-9]/g, (c) => (/[0-9]/.test(c) ? c : '-' + c.toLowerCase())), key]));

const observed = [...Object.keys(pictureAttributes), ...Object.keys(booleanAttributes), ...Object.keys(numberAttributes),
  ...Object.keys(shadingAttributes), 'ink-color', 'reduced-motion', 'show-alternate'];

function booleanValue(value) {
  return value !== null && !/^(false|off|0|no)$/i.test(value.trim());
}

// The options an attribute stands for ({} when it is absent and has no default to go back to).
function optionsFor(name, value) {
  if (name in pictureAttributes) return value === null ? {} : { [pictureAttributes[name]]: value };
  if (name in booleanAttributes) return { [booleanAttributes[name]]: value === null ? true : booleanValue(value) };
  if (name in numberAttributes) return value === null ? {} : { [numberAttributes[name]]: Number(value) };
  if (name in shadingAttributes) {
    const key = shadingAttributes[name];
    return { shading: { [key]: value === null ? shadingRanges[key][2] : Number(value) } };
  }
  if (name === 'ink-color') return value === null ? {} : { inkColor: value };
  if (name === 'reduced-motion') return { reducedMotion: value === null ? 'auto' : value };
  return {};
}

const Base = typeof HTMLElement === 'function' ? HTMLElement : class {};

export class TidegleamWaterElement extends Base {
  static get observedAttributes() { return observed; }

  constructor() {
    super();
    this._effect = null;
    this._making = null;
    const root = this.attachShadow({ mode: 'open' });
    // The children are the fallback: shown until the effect runs, and when it cannot.
    root.innerHTML = '<style>:host{display:block;position:relative;overflow:hidden}' +
      'canvas{position:absolute;inset:0;width:100%;height:100%;display:block}' +
      'slot{display:none}:host([failed]) slot{display:contents}:host([failed]) canvas{display:none}</style><slot></slot>';
  }

  get effect() { return this._effect; }

  // Makes the effect from the attributes (the first frame is drawn when its
  // ready event fires).
  connectedCallback() {
    if (this._making || this._effect) return;
    const options = {};
    const used = new Map(observed.map((name) => [name, this.getAttribute(name)]));
    for (const [name, value] of used) {
      if (value === null || name === 'show-alternate') continue;
      const given = optionsFor(name, value);
      if (given.shading) options.shading = { ...options.shading, ...given.shading };
      else Object.assign(options, given);
    }
    // A canvas of its own each time: a destroyed effect's lost context stays with its canvas.
    const canvas = document.createElement('canvas');
    this.shadowRoot.appendChild(canvas);
    this._canvas = canvas;
    this.removeAttribute('failed');
    const making = createTidegleam(canvas, options);
    this._making = making;
    making.then((effect) => {
      if (this._making !== making) { effect.destroy(); return; }
      this._making = null;
      this._effect = effect;
      if (this.hasAttribute('show-alternate')) effect.showAlternate(booleanValue(this.getAttribute('show-alternate')));
      effect.addEventListener('error', (event) => this._fail(event.detail, false));
      // Attributes changed while the effect was being made.
      for (const [name, value] of used) {
        if (name !== 'show-alternate' && this.getAttribute(name) !== value) {
          this.attributeChangedCallback(name, value, this.getAttribute(name));
        }
      }
      this.dispatchEvent(new CustomEvent('ready', { detail: effect }));
    }, (error) => {
      if (this._making !== making) return;
      this._making = null;
      this._fail(error, true);
    });
  }

  disconnectedCallback() {
    this._making = null;
    if (this._effect) this._effect.destroy();
    this._effect = null;
    if (this._canvas) this._canvas.remove();
    this._canvas = null;
  }

  attributeChangedCallback(name, old, value) {
    const effect = this._effect;
    if (!effect || old === value) return;
    if (name === 'show-alternate') {
      effect.showAlternate(booleanValue(value));
      return;
    }
    // A picture that cannot be had is told by the effect's error event; a
    // bad value here.
    effect.set(optionsFor(name, value)).catch((error) => {
      if (error instanceof TypeError || error instanceof RangeError) this._fail(error, false);
    });
  }

  _fail(error, fatal) {
    if (fatal) this.setAttribute('failed', '');
    this.dispatchEvent(new CustomEvent('error', { detail: error }));
  }
}

if (typeof customElements === 'object' && customElements && !customElements.get('tidegleam-water')) {
  customElements.define('tidegleam-water', TidegleamWaterElement);
}
