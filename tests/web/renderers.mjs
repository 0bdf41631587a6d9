// Canvas 2D against WebGL 2 in headless Chromium on the work of a 5x5 play
// screen: per tile a tinted rounded-board quad, a picture and a number, all
// with their own transform, plus the screen's bands. Each frame ends with a
// one-pixel read, so the drawing itself is in the time.
//   node tests/web/renderers.mjs
import { launchOptions, chromium } from './support.mjs';

const browser = await chromium.launch(launchOptions());
const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
await page.setContent('<canvas id="a" width="540" height="960"></canvas><canvas id="b" width="540" height="960"></canvas>');
const result = await page.evaluate(async () => {
  const frames = 300, tiles = 25;
  const pic = document.createElement('canvas');
  pic.width = pic.height = 96;
  const pc = pic.getContext('2d');
  pc.fillStyle = '#fff';
  for (let i = 0; i < 8; ++i) for (let j = 0; j < 8; ++j) { pc.beginPath(); pc.arc(6 + i * 12, 6 + j * 12, 3, 0, 7); pc.fill(); }
  const text = document.createElement('canvas');
  text.width = 40; text.height = 60;
  const tc = text.getContext('2d');
  tc.font = '48px sans-serif'; tc.fillStyle = '#fff'; tc.fillText('3', 6, 48);
  const median = (v) => v.sort((x, y) => x - y)[v.length >> 1];
  const place = (k, f) => ({ x: 40 + (k % 5) * 94, y: 320 + Math.floor(k / 5) * 94, s: 1 + 0.1 * Math.sin(f / 10 + k) });

  // Canvas 2D: the tint needs a tinted copy of each picture, made once per colour.
  const ctx = document.getElementById('a').getContext('2d', { alpha: false });
  const tinted = new Map();
  const tint = (src, color) => {
    const key = src === pic ? 'p' + color : 't' + color;
    if (!tinted.has(key)) {
      const c = document.createElement('canvas'); c.width = src.width; c.height = src.height;
      const x = c.getContext('2d'); x.drawImage(src, 0, 0); x.globalCompositeOperation = 'source-in';
      x.fillStyle = color; x.fillRect(0, 0, c.width, c.height); tinted.set(key, c);
    }
    return tinted.get(key);
  };
  const t2d = [];
  for (let f = 0; f < frames; ++f) {
    const t0 = performance.now();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = '#e0ded9'; ctx.fillRect(0, 0, 540, 960);
    ctx.fillStyle = '#c0bfbd'; ctx.fillRect(0, 215, 540, 600);
    for (let k = 0; k < tiles; ++k) {
      const p = place(k, f);
      ctx.setTransform(p.s, 0, 0, p.s, p.x, p.y);
      ctx.fillStyle = k % 2 ? '#e07030' : '#50708a'; ctx.fillRect(0, 0, 88, 88);
      ctx.globalAlpha = 0.3; ctx.drawImage(tint(pic, '#f0a070'), 0, 0, 88, 88); ctx.globalAlpha = 1;
      ctx.drawImage(tint(text, '#ffffff'), 24, 14);
    }
    ctx.getImageData(0, 0, 1, 1);
    t2d.push(performance.now() - t0);
  }

  // WebGL 2: one vertex array, a draw call per texture change, as the backend does.
  const gl = document.getElementById('b').getContext('webgl2', { alpha: false, antialias: false, premultipliedAlpha: false });
  const sh = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
  const prog = gl.createProgram();
  gl.attachShader(prog, sh(gl.VERTEX_SHADER, '#version 300 es\nin vec2 pos; in vec2 uv; in vec4 color; out vec2 vUv; out vec4 vColor;\nvoid main(){vUv=uv;vColor=color;gl_Position=vec4(pos/vec2(540.0,960.0)*2.0-1.0,0.0,1.0);}'));
  gl.attachShader(prog, sh(gl.FRAGMENT_SHADER, '#version 300 es\nprecision mediump float; in vec2 vUv; in vec4 vColor; uniform sampler2D t; out vec4 o;\nvoid main(){o=texture(t,vUv)*vColor;}'));
  gl.bindAttribLocation(prog, 0, 'pos'); gl.bindAttribLocation(prog, 1, 'uv'); gl.bindAttribLocation(prog, 2, 'color');
  gl.linkProgram(prog); gl.useProgram(prog);
  const tex = (src) => { const t = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR); gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, src); return t; };
  const white = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, white);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
  const tp = tex(pic), tt = tex(text);
  gl.bindVertexArray(gl.createVertexArray());
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  [[0, 2, gl.FLOAT, false, 0], [1, 2, gl.FLOAT, false, 8], [2, 4, gl.UNSIGNED_BYTE, true, 16]].forEach(([i, n, t, norm, off]) => {
    gl.enableVertexAttribArray(i); gl.vertexAttribPointer(i, n, t, norm, 20, off); });
  const idx = new Uint16Array(6 * 1024);
  for (let q = 0; q < 1024; ++q) idx.set([q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 2, q * 4 + 1, q * 4 + 3], q * 6);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer()); gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, idx, gl.STATIC_DRAW);
  gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  const buf = new ArrayBuffer(20 * 4 * 1024), fv = new Float32Array(buf), bv = new Uint8Array(buf);
  let n = 0, bound = null;
  const flush = () => { if (!n) return; gl.bindTexture(gl.TEXTURE_2D, bound);
    gl.bufferData(gl.ARRAY_BUFFER, bv.subarray(0, n * 80), gl.STREAM_DRAW); gl.drawElements(gl.TRIANGLES, n * 6, gl.UNSIGNED_SHORT, 0); n = 0; };
  const quad = (t, x, y, w, h, s, rgba) => {
    if (t !== bound) { flush(); bound = t; }
    const c = [[0, 0, 0, 1], [w, 0, 1, 1], [0, h, 0, 0], [w, h, 1, 0]];
    c.forEach(([cx, cy, u, v], i) => { const o = (n * 4 + i) * 5; fv[o] = x + cx * s; fv[o + 1] = 960 - (y + cy * s); fv[o + 2] = u; fv[o + 3] = v; bv.set(rgba, o * 4 + 16); });
    ++n;
  };
  const px = new Uint8Array(4), tgl = [];
  for (let f = 0; f < frames; ++f) {
    const t0 = performance.now();
    gl.clearColor(0.88, 0.87, 0.85, 1); gl.clear(gl.COLOR_BUFFER_BIT);
    quad(white, 0, 215, 540, 600, 1, [192, 191, 189, 255]);
    for (let k = 0; k < tiles; ++k) {
      const p = place(k, f);
      quad(white, p.x, p.y, 88, 88, p.s, k % 2 ? [224, 112, 48, 255] : [80, 112, 138, 255]);
      quad(tp, p.x, p.y, 88, 88, p.s, [240, 160, 112, 77]);
      quad(tt, p.x + 24 * p.s, p.y + 14 * p.s, 40, 60, p.s, [255, 255, 255, 255]);
    }
    flush();
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    tgl.push(performance.now() - t0);
  }
  return { canvas2d: median(t2d), webgl2: median(tgl) };
});
console.log(`median frame, 5x5 board of tinted tiles: Canvas 2D ${result.canvas2d.toFixed(2)} ms, WebGL 2 ${result.webgl2.toFixed(2)} ms`);
await browser.close();
