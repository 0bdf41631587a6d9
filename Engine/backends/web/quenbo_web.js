// The browser side of the web backend: WebGL 2 drawing, text rasterized by
// the browser, pictures decoded by the browser, Web Audio, local storage,
// pointer and key events. The C++ side (WebHost.cpp) calls in through
// Module.quenboWeb; events call back through the exported _quenbo_web_*.
/* global Module, FS, HEAPU8, HEAP32, UTF8ToString, _quenbo_web_pointer, _quenbo_web_key,
   _quenbo_web_visibility, _quenbo_web_redraw, _quenbo_web_assets_ready, _quenbo_web_capture,
   _quenbo_web_turned, _quenbo_web_frame, _quenbo_web_history_back, _quenbo_web_clipboard_copied,
   _quenbo_web_clipboard_buffer, _quenbo_web_clipboard_pasted, QUENBO_PAGE_KEYS */

var QW = (Module.quenboWeb = {});

// The page's view of the game, for players' tools and the browser tests.
var quenboPage = (typeof window !== 'undefined' ? (window.quenbo = window.quenbo || {}) : {});
quenboPage.frames = 0;
quenboPage.frameTimes = [];
quenboPage.soundsPlayed = 0;
// When the start's stages ended (performance.now()), for the load figure.
quenboPage.startMarks = { script: performance.now() };
quenboPage.ready = new Promise(function (resolve) { QW.resolveReady = resolve; });

QW.log = function (line) { console.log(line); };

// ---- layout ---------------------------------------------------------------

// A portrait box in the window: the window's own shape when it is a phone's
// or a tablet's, else a phone's 9:16, centred with bars.
QW.fitBox = function (w, h) {
  var aspect = w / h;
  if (w > h) aspect = 9 / 16;
  aspect = Math.min(Math.max(aspect, 9 / 21), 3 / 4);
  var bw = w, bh = Math.round(w / aspect);
  if (bh > h) { bh = h; bw = Math.round(h * aspect); }
  return { width: bw, height: bh };
};

// A phone held sideways: a touch screen's landscape window too low for the
// game's column. The page asks to turn it and holds the game still
// meanwhile. A low desktop window just gets a smaller column.
QW.kTurnHeight = 500;
QW.isTurned = function () {
  return (navigator.maxTouchPoints || 0) > 0 && window.innerWidth > window.innerHeight &&
         window.innerHeight < QW.kTurnHeight;
};

// The window less a notched phone's safe-area insets (the page's #area box
// sits inside them), in CSS pixels.
QW.area = function () {
  var box = document.getElementById('area');
  var r = box ? box.getBoundingClientRect() : null;
  if (!r || r.width <= 0 || r.height <= 0) return { width: window.innerWidth, height: window.innerHeight };
  return { width: r.width, height: r.height };
};

// The frame in pixels: the box at the device pixel ratio, so it is sharp. A
// phone opened sideways gets the frame it will have upright.
QW.frameFor = function () {
  var a = QW.area(), w = a.width, h = a.height;
  var box = QW.isTurned() ? QW.fitBox(h, w) : QW.fitBox(w, h);
  var dpr = window.devicePixelRatio || 1;
  return { width: Math.max(1, Math.round(box.width * dpr)), height: Math.max(1, Math.round(box.height * dpr)) };
};

// The canvas on the page: the frame's shape, as large as the window allows.
QW.placeCanvas = function () {
  var aspect = QW.canvas.width / QW.canvas.height;
  var a = QW.area();
  var bw = a.width, bh = Math.round(bw / aspect);
  if (bh > a.height) { bh = a.height; bw = Math.round(bh * aspect); }
  QW.canvas.style.width = bw + 'px';
  QW.canvas.style.height = bh + 'px';
};

QW.chooseFrame = function (outPtr) {
  var f = QW.frameFor();
  HEAP32[outPtr >> 2] = f.width;
  HEAP32[(outPtr >> 2) + 1] = f.height;
};

// The engine's renderer tells the canvas its new frame.
QW.setFrame = function (width, height) {
  var gl = QW.gl;
  QW.canvas.width = width;
  QW.canvas.height = height;
  gl.viewport(0, 0, width, height);
  gl.uniform2f(QW.frameUniform, width, height);
  QW.placeCanvas();
};

// After a resize, a turn or a zoom: upright, the frame follows the window;
// sideways on a phone, the note asks to turn it back over the held game.
QW.windowChanged = function () {
  var turned = QW.isTurned();
  var note = document.getElementById('turn');
  if (note) note.hidden = !turned;
  _quenbo_web_turned(turned ? 1 : 0);
  if (!turned) {
    var f = QW.frameFor();
    if (f.width !== QW.canvas.width || f.height !== QW.canvas.height) _quenbo_web_frame(f.width, f.height);
  }
  QW.placeCanvas();
  _quenbo_web_redraw();
};

// ---- WebGL ----------------------------------------------------------------

var kVertexBytes = 20;  // x, y, u, v as floats; r, g, b, a as bytes
QW.textures = [null];   // handle -> WebGLTexture; 0 is none
QW.freeHandles = [];

// The context's attributes. The page (index.html) opens the context with the
// same ones while this script and the program download; the first caller's
// attributes are the context's, and later calls return that context.
QW.contextAttributes = { alpha: false, antialias: false, depth: false, stencil: false,
                         premultipliedAlpha: false, preserveDrawingBuffer: false };

QW.openContext = function () {
  var canvas = document.getElementById('canvas');
  return canvas ? canvas.getContext('webgl2', QW.contextAttributes) : null;
};

// The program's shaders are handed to the GPU as soon as there is a context:
// they compile there while the page goes on loading, and nothing waits for
// them until initGL asks whether the program linked.
QW.startProgram = function (gl) {
  if (QW.program) return QW.program;
  var vs = '#version 300 es\n' +
    'in vec2 pos; in vec2 uv; in vec4 color; uniform vec2 frame; out vec2 vUv; out vec4 vColor;\n' +
    'void main() { vUv = uv; vColor = color; gl_Position = vec4(pos / frame * 2.0 - 1.0, 0.0, 1.0); }\n';
  var fs = '#version 300 es\nprecision mediump float;\n' +
    'in vec2 vUv; in vec4 vColor; uniform sampler2D tex; out vec4 outColor;\n' +
    'void main() { outColor = texture(tex, vUv) * vColor; }\n';
  var program = gl.createProgram();
  QW.shaders = [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]].map(function (st) {
    var sh = gl.createShader(st[0]);
    gl.shaderSource(sh, st[1]);
    gl.compileShader(sh);
    gl.attachShader(program, sh);
    return sh;
  });
  gl.bindAttribLocation(program, 0, 'pos');
  gl.bindAttribLocation(program, 1, 'uv');
  gl.bindAttribLocation(program, 2, 'color');
  gl.linkProgram(program);
  QW.program = program;
  return program;
};

QW.initGL = function (width, height) {
  var canvas = document.getElementById('canvas');
  QW.canvas = canvas;
  // Setting a size, even the same one, remakes the drawing buffer.
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  var gl = QW.openContext();
  if (!gl) { QW.log('This browser has no WebGL 2: the game cannot draw'); return 0; }
  QW.gl = gl;
  var program = QW.startProgram(gl);
  // One question to the GPU; the shaders' logs only when it failed.
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    QW.shaders.forEach(function (sh) {
      if (!gl.getShaderParameter(sh, gl.COMPILE_STATUS)) QW.log('Shader: ' + gl.getShaderInfoLog(sh));
    });
    QW.log('Program: ' + gl.getProgramInfoLog(program));
    return 0;
  }
  gl.useProgram(program);
  QW.frameUniform = gl.getUniformLocation(program, 'frame');
  gl.uniform2f(QW.frameUniform, width, height);
  gl.uniform1i(gl.getUniformLocation(program, 'tex'), 0);

  var vao = gl.createVertexArray();
  gl.bindVertexArray(vao);
  QW.vbo = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, QW.vbo);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, kVertexBytes, 0);
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(1, 2, gl.FLOAT, false, kVertexBytes, 8);
  gl.enableVertexAttribArray(2);
  gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, kVertexBytes, 16);
  // Every batch is quads: one index buffer serves them all.
  var maxQuads = 16384;
  var indices = new Uint16Array(maxQuads * 6);
  for (var q = 0, i = 0; q < maxQuads; ++q, i += 6) {
    var b = q * 4;
    indices[i] = b;
    indices[i + 1] = indices[i + 4] = b + 1;
    indices[i + 2] = indices[i + 3] = b + 2;
    indices[i + 5] = b + 3;
  }
  var ibo = gl.createBuffer();
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ibo);
  gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);

  gl.enable(gl.BLEND);
  // Straight alpha, as the desktop renderer blends; the canvas stays opaque.
  gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.viewport(0, 0, width, height);
  QW.white = QW.makeTexture(new Uint8Array([255, 255, 255, 255]), 1, 1);
  QW.placeCanvas();
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); QW.log('The WebGL context was lost'); });
  quenboPage.startMarks.webgl = performance.now();
  return 1;
};

if (typeof window !== 'undefined' && window.quenbo && window.quenbo.gl) QW.startProgram(window.quenbo.gl);

QW.newHandle = function (tex) {
  var h = QW.freeHandles.length ? QW.freeHandles.pop() : QW.textures.length;
  QW.textures[h] = tex;
  return h;
};

QW.setupTexture = function () {
  var gl = QW.gl;
  var tex = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, tex);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return tex;
};

QW.makeTexture = function (pixels, w, h) {
  var gl = QW.gl;
  var tex = QW.setupTexture();
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  return QW.newHandle(tex);
};

QW.freeTexture = function (h) {
  if (!h || !QW.textures[h]) return;
  QW.gl.deleteTexture(QW.textures[h]);
  QW.textures[h] = null;
  QW.freeHandles.push(h);
};

QW.clear = function (r, g, b) {
  QW.frameLacks = false;
  var gl = QW.gl;
  gl.clearColor(r / 255, g / 255, b / 255, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
};

QW.lastBound = -1;
QW.draw = function (handle, ptr, quads) {
  var gl = QW.gl;
  var tex = handle ? QW.textures[handle] : QW.textures[QW.white];
  gl.bindTexture(gl.TEXTURE_2D, tex);
  gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(ptr, ptr + quads * 4 * kVertexBytes), gl.STREAM_DRAW);
  gl.drawElements(gl.TRIANGLES, quads * 6, gl.UNSIGNED_SHORT, 0);
};

// Pixels of the frame just drawn, origin at the top left.
QW.readPixels = function (points) {
  var gl = QW.gl, h = QW.canvas.height, px = new Uint8Array(4);
  return points.map(function (p) {
    gl.readPixels(p[0], h - 1 - p[1], 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    return [px[0], px[1], px[2], px[3]];
  });
};

quenboPage.probe = function (points) {
  _quenbo_web_capture();
  return QW.readPixels(points);
};

// ---- pictures -------------------------------------------------------------

QW.images = new Map();  // resolved path -> ImageBitmap
QW.pictureHandles = new Map();

QW.listFiles = function (folder, pattern, out) {
  var names;
  try { names = FS.readdir(folder); } catch (e) { return out; }
  names.forEach(function (name) {
    if (name === '.' || name === '..') return;
    var path = folder + '/' + name;
    var st = FS.stat(path);
    if (FS.isDir(st.mode)) QW.listFiles(path, pattern, out);
    else if (pattern.test(name)) out.push(path);
  });
  return out;
};

// Loads every font, then starts the game: text is measured from the start.
// Pictures are not decoded here: the engine decodes each PNG itself when a
// frame first draws it (render/PngDecode), so the first frame costs only the
// pictures it shows. A file that decoder declines is decoded by the browser
// when first asked for (QW.picture); the frame is drawn again once it is in,
// and the canvas shows the first frame that lacks none. The browser leaves
// pictures wider than maxW or higher than maxH (0: no limit) undecoded.
QW.pendingImages = new Map();  // resolved path -> whether a frame drew without it
QW.failedImages = new Set();
QW.prepareAssets = function (root, maxW, maxH) {
  QW.pictureLimits = [maxW, maxH];
  if (QW.canvas) QW.canvas.style.visibility = 'hidden';
  Promise.all(QW.loadFonts(root)).then(function () {
    quenboPage.startMarks.launch = performance.now();
    _quenbo_web_assets_ready();
    quenboPage.startMarks.launched = performance.now();
  });
};

// The fonts in root's fonts folder, loaded once: promises, one a font.
QW.loadFonts = function (root) {
  if (QW.fontJobs && QW.fontRoot === root) return QW.fontJobs;
  QW.fontRoot = root;
  QW.fonts = new Map();
  // Only the fonts folder: walking the whole tree costs more than the fonts.
  QW.fontJobs = QW.listFiles(root + '/fonts', /\.(ttf|otf)$/i, []).map(function (path, i) {
    var family = 'quenbo-font-' + i;
    var face = new FontFace(family, FS.readFile(path).buffer);
    return face.load().then(function (f) {
      document.fonts.add(f);
      QW.fonts.set(path, family);
      // The page's own notes (turn the phone, closed) speak in the game's type.
      if (/hamburg-demibold\.ttf$/i.test(path)) {
        document.querySelectorAll('.note').forEach(function (n) { n.style.fontFamily = family + ', system-ui, sans-serif'; });
      }
    }, function () {});
  });
  return QW.fontJobs;
};

// The resources are in the file system before main runs (preloaded at
// /Resources, see web.cmake): the fonts load meanwhile, while the program
// starts and opens WebGL.
Module.onRuntimeInitialized = function () {
  quenboPage.startMarks.runtime = performance.now();
  try { if (FS.isDir(FS.stat('/Resources').mode)) QW.loadFonts('/Resources'); } catch (e) { /* no package */ }
};

// A picture decoded (or failed): a frame that drew without it is drawn again.
QW.pictureIn = function (path) {
  var waited = QW.pendingImages.get(path);
  QW.pendingImages.delete(path);
  if (!QW.images.has(path)) QW.failedImages.add(path);
  if (waited) _quenbo_web_redraw();
};

// A promise that puts the decoded picture in QW.images; null when it is too
// large to decode.
QW.decodePicture = function (path, maxW, maxH) {
  var bytes;
  try { bytes = FS.readFile(path); } catch (e) { return null; }
  if (bytes.length >= 24) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, 24);
    if ((maxW > 0 && view.getUint32(16) > maxW) || (maxH > 0 && view.getUint32(20) > maxH)) return null;
  }
  var blob = new Blob([bytes], { type: 'image/png' });
  return createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
    .then(function (bitmap) { QW.images.set(path, bitmap); }, function () {});
};

// A picture the engine decoded: straight RGBA rows from the top.
QW.pictureFromPixels = function (pathPtr, ptr, w, h) {
  var handle = QW.makeTexture(HEAPU8.subarray(ptr, ptr + w * h * 4), w, h);
  QW.pictureHandles.set(UTF8ToString(pathPtr), handle);
  return handle;
};

// A picture the engine's decoder declined, decoded by the browser: its
// handle, -1 while it decodes (a redraw follows), 0 when it cannot be.
QW.picture = function (pathPtr, outPtr) {
  var path = UTF8ToString(pathPtr);
  var h = QW.pictureHandles.get(path);
  var bitmap = QW.images.get(path);
  if (!bitmap && !QW.failedImages.has(path)) {
    if (!QW.pendingImages.has(path)) {
      var limits = QW.pictureLimits || [0, 0];
      var job = QW.decodePicture(path, limits[0], limits[1]);
      if (!job) { QW.failedImages.add(path); return 0; }
      job.then(function () { QW.pictureIn(path); });
    }
    QW.pendingImages.set(path, true);
    QW.frameLacks = true;
    return -1;
  }
  if (!bitmap) return 0;
  if (h === undefined) {
    var gl = QW.gl;
    var tex = QW.setupTexture();
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
    h = QW.newHandle(tex);
    QW.pictureHandles.set(path, h);
  }
  HEAP32[outPtr >> 2] = bitmap.width;
  HEAP32[(outPtr >> 2) + 1] = bitmap.height;
  return h;
};

// ---- text -----------------------------------------------------------------

QW.textCanvas = null;
QW.fontCss = function (pathPtr, size) {
  var family = QW.fonts && QW.fonts.get(UTF8ToString(pathPtr));
  return family ? size + 'px "' + family + '"' : null;
};

QW.textContext = function () {
  if (!QW.textCanvas) QW.textCanvas = document.createElement('canvas').getContext('2d', { willReadFrequently: false });
  return QW.textCanvas;
};

// Width of the run and the font's line height (ascent + descent), as
// SDL_ttf measures on the desktop.
QW.metrics = function (css, text) {
  var ctx = QW.textContext();
  ctx.font = css;
  var m = ctx.measureText(text);
  return { width: Math.ceil(m.width), ascent: m.fontBoundingBoxAscent, height: Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) };
};

QW.measure = function (pathPtr, size, textPtr, outPtr) {
  var css = QW.fontCss(pathPtr, size);
  if (!css) return 0;
  var m = QW.metrics(css, UTF8ToString(textPtr));
  HEAP32[outPtr >> 2] = m.width;
  HEAP32[(outPtr >> 2) + 1] = m.height;
  return 1;
};

// White glyphs on transparent; the vertex colour tints them.
QW.text = function (pathPtr, size, textPtr, outPtr) {
  var css = QW.fontCss(pathPtr, size);
  if (!css) return 0;
  var text = UTF8ToString(textPtr);
  var m = QW.metrics(css, text);
  var w = Math.max(1, m.width), h = Math.max(1, m.height);
  // One canvas for every run of text: a new one's 2D context costs more than
  // the drawing, and the texture takes a copy. Sizing it clears it.
  if (!QW.textScratch) {
    QW.textScratch = document.createElement('canvas');
    QW.textScratchContext = QW.textScratch.getContext('2d');
  }
  var c = QW.textScratch;
  c.width = w;
  c.height = h;
  var ctx = QW.textScratchContext;
  ctx.font = css;
  ctx.fillStyle = '#fff';
  ctx.textBaseline = 'alphabetic';
  ctx.fillText(text, 0, m.ascent);
  var gl = QW.gl;
  var tex = QW.setupTexture();
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
  HEAP32[outPtr >> 2] = w;
  HEAP32[(outPtr >> 2) + 1] = h;
  return QW.newHandle(tex);
};

// ---- sound ----------------------------------------------------------------

QW.sounds = new Map();  // path -> AudioBuffer, or a promise while decoding
QW.nextVoice = 1;
QW.music = null;

// The audio context is made once the first frame is shown (or a sound is
// asked for first): the first frame plays nothing and need not wait for it.
QW.initAudio = function () {
  QW.audioWanted = true;
  QW.soundQueue = [];
  // Browsers hold sound back until the player touches the page.
  var unlock = function () {
    var a = QW.ensureAudio();
    if (a && a.state !== 'running') a.resume().then(function () { if (QW.pendingMusic) QW.startMusic(); }, function () {});
  };
  ['pointerdown', 'keydown', 'touchend'].forEach(function (t) { window.addEventListener(t, unlock, true); });
};

QW.ensureAudio = function () {
  if (QW.audio || !QW.audioWanted || QW.audioFailed) return QW.audio || null;
  var Ctor = window.AudioContext || window.webkitAudioContext;
  if (!Ctor) { QW.audioFailed = true; QW.log('No Web Audio in this browser: the game plays without sound'); return null; }
  try { QW.audio = new Ctor(); } catch (e) {
    QW.audioFailed = true;
    QW.log('Web Audio cannot start (' + e + '): the game plays without sound');
    return null;
  }
  return QW.audio;
};

quenboPage.audioState = function () { return QW.audio ? QW.audio.state : 'none'; };

QW.loadSound = function (path) {
  if (!QW.ensureAudio()) return null;
  var known = QW.sounds.get(path);
  if (known) return known;
  var data;
  try { data = FS.readFile(path); } catch (e) { QW.log('Cannot load sound ' + path); QW.sounds.set(path, 'failed'); return 'failed'; }
  var pending = QW.audio.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength))
    .then(function (buffer) { QW.sounds.set(path, buffer); return buffer; },
          function () { QW.log('Cannot decode sound ' + path); QW.sounds.set(path, 'failed'); return null; });
  QW.sounds.set(path, pending);
  return pending;
};

QW.preloadSound = function (pathPtr) {
  var path = UTF8ToString(pathPtr);
  if (!QW.shown && QW.soundQueue) QW.soundQueue.push(path);  // decoded after the first frame
  else QW.loadSound(path);
};

QW.voice = function (buffer, loop, pitch, pan, gain) {
  var a = QW.audio;
  var src = a.createBufferSource();
  src.buffer = buffer;
  src.loop = !!loop;
  src.playbackRate.value = pitch > 0 ? pitch : 1;
  var node = src;
  if (a.createStereoPanner && pan) {
    var p = a.createStereoPanner();
    p.pan.value = Math.max(-1, Math.min(1, pan));
    node.connect(p);
    node = p;
  }
  var g = a.createGain();
  g.gain.value = gain;
  node.connect(g);
  g.connect(a.destination);
  src.start();
  quenboPage.soundsPlayed++;
  return src;
};

QW.playSound = function (pathPtr, loop, pitch, pan, gain) {
  var path = UTF8ToString(pathPtr);
  var s = QW.loadSound(path);
  // Before the first gesture a sound would only be queued and burst out later.
  if (!s || s === 'failed' || QW.audio.state !== 'running') return 0;
  var id = QW.nextVoice++;
  if (s instanceof AudioBuffer) QW.voice(s, loop, pitch, pan, gain);
  else s.then(function (b) { if (b) QW.voice(b, loop, pitch, pan, gain); });
  return id;
};

QW.startMusic = function () {
  var want = QW.pendingMusic;
  if (!want || !QW.audio || QW.audio.state !== 'running') return;
  QW.pendingMusic = null;
  var s = QW.loadSound(want.path);
  if (!s || s === 'failed') return;
  Promise.resolve(s).then(function (b) {
    if (b && QW.musicPath === want.path) QW.music = QW.voice(b, want.loop, 1, 0, 1);
  });
};

QW.playMusic = function (pathPtr, loop) {
  QW.stopMusic();
  QW.musicPath = UTF8ToString(pathPtr);
  QW.pendingMusic = { path: QW.musicPath, loop: loop };
  QW.startMusic();
};

QW.stopMusic = function () {
  QW.pendingMusic = null;
  QW.musicPath = null;
  if (QW.music) { try { QW.music.stop(); } catch (e) { /* already ended */ } QW.music = null; }
};

// ---- settings in local storage ---------------------------------------------

QW.storageKey = 'quenbo.settings';
QW.storageBackupKey = 'quenbo.settings.unreadable';
QW.storageFailed = false;

QW.storage = function () {
  try { return window.localStorage; } catch (e) { return null; }
};

// The store's file is made from local storage before the store opens; every
// save renames a finished file over it, and that file goes to storage first:
// storage that refuses it fails the rename, so the store undoes the set and
// the game says "Not saved". When another tab saves, its text replaces the
// file (a new file, so the store sees it changed and reads it again before
// its next read or write), and the two tabs' progress adds up.
QW.bindSettings = function (pathPtr) {
  var path = UTF8ToString(pathPtr);
  var ls = QW.storage();
  QW.settingsPath = path;
  QW.settingsText = null;
  if (!ls) {
    QW.log('Local storage is not available: progress lasts until the page is closed');
    QW.storageFailed = true;
  } else {
    var text = null;
    try { text = ls.getItem(QW.storageKey); } catch (e) { QW.log('Local storage cannot be read (' + e.name + '): starting with empty settings'); }
    if (text !== null) FS.writeFile(path, text);
    QW.settingsText = text;
  }
  var rename = FS.rename;
  QW.fsRename = rename;
  FS.rename = function (from, to) {
    if (to === path) QW.persist(from);
    rename(from, to);
    if (from === path) QW.keepUnreadable();
  };
  window.addEventListener('storage', function (e) {
    if (e.key === QW.storageKey || e.key === null) QW.pullSettings();
  });
};

// Another tab changed the settings: its text becomes the store's file.
QW.pullSettings = function () {
  var ls = QW.storage();
  if (!ls) return;
  var text = null;
  try { text = ls.getItem(QW.storageKey); } catch (e) { return; }
  if (text === QW.settingsText) return;
  QW.settingsText = text;
  var path = QW.settingsPath;
  try {
    if (text === null) {
      FS.unlink(path);
    } else {
      var incoming = path + '.incoming';
      FS.writeFile(incoming, text);
      QW.fsRename(incoming, path);
    }
  } catch (e) { QW.log('The settings another tab saved could not be read in (' + e + ')'); }
};

// The store could not read the text: keep it under the second key before a
// save replaces it.
QW.keepUnreadable = function () {
  var ls = QW.storage();
  if (!ls) return;
  try {
    var text = ls.getItem(QW.storageKey);
    if (text !== null) ls.setItem(QW.storageBackupKey, text);
  } catch (e) { QW.log('Local storage cannot keep the unreadable settings (' + e.name + ')'); }
};

// Storage that was never there keeps the page's progress in memory; storage
// that refuses a save (full) fails it.
QW.persist = function (from) {
  var ls = QW.storage();
  if (!ls) return;
  var text = FS.readFile(from, { encoding: 'utf8' });
  try {
    ls.setItem(QW.storageKey, text);
    QW.settingsText = text;
    QW.askToKeep(text, ls);
  } catch (e) {
    if (!QW.storageFailed) QW.log('Local storage refused the settings (' + e.name + '): they are not saved');
    QW.storageFailed = true;
    var full = e.name === 'QuotaExceededError' || e.code === 22;
    var codes = typeof ERRNO_CODES !== 'undefined' ? ERRNO_CODES : {};
    throw new FS.ErrnoError(full ? (codes.ENOSPC || 51) : (codes.EIO || 29));
  }
};

// Once progress is worth keeping (the first level passed), the browser is
// asked once not to evict the page's storage. A refusal changes nothing the
// player sees: the game plays on as before.
QW.keepAskedKey = 'quenbo.persistAsked';
QW.askToKeep = function (text, ls) {
  if (!navigator.storage || !navigator.storage.persist || !/"lpass(_mode2)?"\s*:\s*"[^"]/.test(text)) return;
  try {
    if (ls.getItem(QW.keepAskedKey)) return;
    ls.setItem(QW.keepAskedKey, '1');
  } catch (e) { return; }
  navigator.storage.persist().then(function (granted) {
    QW.log(granted ? 'Local storage: kept (persistent)' : 'Local storage: the browser may clear it when short of space');
  }, function () {});
};

// ---- input ----------------------------------------------------------------

QW.pointerId = null;
QW.toFrame = function (e) {
  var r = QW.canvas.getBoundingClientRect();
  return [(e.clientX - r.left) * QW.canvas.width / r.width, (e.clientY - r.top) * QW.canvas.height / r.height];
};

// Kinds as the C++ side reads them: 0 down, 1 move, 2 up, 3 cancel.
QW.initInput = function () {
  var c = QW.canvas;
  c.addEventListener('pointerdown', function (e) {
    if (QW.pointerId !== null || !e.isPrimary || e.button !== 0) return;
    QW.pointerId = e.pointerId;
    try { c.setPointerCapture(e.pointerId); } catch (err) { /* synthetic pointers have no capture */ }
    var p = QW.toFrame(e);
    _quenbo_web_pointer(0, p[0], p[1]);
    e.preventDefault();
  });
  c.addEventListener('pointermove', function (e) {
    if (e.pointerId !== QW.pointerId) return;
    var p = QW.toFrame(e);
    _quenbo_web_pointer(1, p[0], p[1]);
  });
  var end = function (kind) {
    return function (e) {
      if (e.pointerId !== QW.pointerId) return;
      QW.pointerId = null;
      var p = QW.toFrame(e);
      _quenbo_web_pointer(kind, p[0], p[1]);
    };
  };
  c.addEventListener('pointerup', end(2));
  c.addEventListener('pointercancel', end(3));
  c.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // A key's number is its place in the engine's key table (page_keys.js,
  // generated from it).
  var keys = Object.create(null);
  QUENBO_PAGE_KEYS.forEach(function (k, i) { if (k) keys[k] = i; });
  var handle = function (down) {
    return function (e) {
      var code = keys[e.key.length === 1 ? e.key.toLowerCase() : e.key];
      if (code === undefined || e.altKey || e.metaKey) return;
      e.preventDefault();
      _quenbo_web_key(code, down ? 1 : 0, e.ctrlKey ? 1 : 0, e.repeat ? 1 : 0);
    };
  };
  window.addEventListener('keydown', handle(true));
  window.addEventListener('keyup', handle(false));
  document.addEventListener('visibilitychange', function () {
    if (QW.pointerId !== null) { QW.pointerId = null; _quenbo_web_pointer(3, 0, 0); }
    _quenbo_web_visibility(document.hidden ? 0 : 1);
  });
  window.addEventListener('blur', function () {
    if (QW.pointerId !== null) { QW.pointerId = null; _quenbo_web_pointer(3, 0, 0); }
  });
  // A rotation may come before the viewport has its new size, so both. A
  // window dragged to a new size sends many resizes a frame: the screens are
  // laid out again once, in the next animation frame.
  var changePending = false;
  var windowChangedSoon = function () {
    if (changePending) return;
    changePending = true;
    requestAnimationFrame(function () { changePending = false; QW.windowChanged(); });
  };
  window.addEventListener('resize', windowChangedSoon);
  // Insets change without a resize (a notch turned to the side).
  var area = document.getElementById('area');
  if (area && window.ResizeObserver) new ResizeObserver(windowChangedSoon).observe(area);
  if (window.screen && screen.orientation) screen.orientation.addEventListener('change', windowChangedSoon);
  QW.windowChanged();
  QW.initHistory();
};

// ---- history ---------------------------------------------------------------

// The browser's back (Android's back gesture) is the back key: one guard
// entry stays above the page's own, so a back lands here instead of leaving.
// Only when the back key ends the game (the main menu) does the page go.
QW.initHistory = function () {
  if (!window.history || !history.pushState) return;
  QW.guard = function () {
    if (QW.hasEnded || (history.state && history.state.quenbo)) return;
    try { history.pushState({ quenbo: 'guard' }, ''); } catch (e) { /* a sandboxed frame */ }
  };
  QW.guard();
  // Browsers skip entries pushed without a gesture: put it back at one.
  ['pointerdown', 'keydown'].forEach(function (t) { window.addEventListener(t, QW.guard, true); });
  // A link to this page followed while it runs (a shared level) arrives as
  // a new address, not as a back: the game is asked whether it takes it.
  QW.lastHash = location.hash;
  window.addEventListener('popstate', function () {
    // Ended by Escape: the guard is all that is left of the game here.
    if (QW.hasEnded) { history.back(); return; }
    var linked = location.hash !== QW.lastHash && QW.onLink && QW.onLink(location.hash);
    QW.lastHash = location.hash;
    if (!linked) _quenbo_web_history_back();
    QW.guard();
  });
};

// ---- frames and host calls -------------------------------------------------

QW.frameDrawn = function (ms) {
  // A frame still waiting for a picture is not shown: the next one is.
  if (!QW.shown && QW.frameLacks) return;
  quenboPage.frames++;
  var t = quenboPage.frameTimes;
  t.push(ms);
  if (t.length > 600) t.splice(0, t.length - 600);
  if (!QW.shown) {
    QW.shown = true;
    if (QW.canvas) QW.canvas.style.visibility = '';
    quenboPage.firstFrameAt = performance.now();
    QW.resolveReady(quenboPage.firstFrameAt);
    setTimeout(QW.afterFirstFrame, 0);
  }
};

// What the first frame did not need.
QW.afterFirstFrame = function () {
  QW.ensureAudio();
  var sounds = QW.soundQueue || [];
  QW.soundQueue = null;
  sounds.forEach(function (path) { QW.loadSound(path); });
};

QW.ended = function (fromHistory) {
  QW.hasEnded = true;
  var note = document.getElementById('ended');
  if (note) note.hidden = false;
  var turn = document.getElementById('turn');
  if (turn) turn.hidden = true;
  // Past the guard and the page's own entry, to the page before (if any).
  if (fromHistory && window.history) history.go(-2);
};

QW.share = function (textPtr) {
  var text = UTF8ToString(textPtr);
  if (navigator.share) {
    navigator.share({ text: text }).catch(function (e) { QW.log('Share: ' + e.name); });
  } else if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).then(function () { QW.log('Share: the text is on the clipboard'); },
                                             function (e) { QW.log('Share: no clipboard (' + e.name + ')'); });
  } else {
    QW.log('Share: neither a share sheet nor a clipboard');
  }
};

// ---- clipboard ---------------------------------------------------------------

// Copy: the share sheet where there is one (a phone's way to send a text to
// another device), the clipboard where there is none or the sheet was shut.
// The answer: 0 nothing, 1 on the clipboard, 2 taken by the share sheet.
QW.copyText = function (id, textPtr) {
  var text = UTF8ToString(textPtr);
  function done(result) { _quenbo_web_clipboard_copied(id, result); }
  function toClipboard() {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      QW.log('Clipboard: none to copy to');
      done(0);
      return;
    }
    navigator.clipboard.writeText(text).then(function () { done(1); }, function (e) {
      QW.log('Clipboard: cannot copy (' + e.name + ')');
      done(0);
    });
  }
  if (navigator.share) {
    navigator.share({ text: text }).then(function () { done(2); }, toClipboard);
  } else {
    toClipboard();
  }
};

// Paste: the clipboard's text; where the browser will not read it (no
// permission, no API), a prompt the player pastes into. A prompt cancelled
// is an empty text.
QW.pasteText = function (id) {
  function answer(text) {
    var bytes = new TextEncoder().encode(text);
    var at = _quenbo_web_clipboard_buffer(bytes.length);
    HEAPU8.set(bytes, at);  // after the call: the heap may have grown
    _quenbo_web_clipboard_pasted(id, 1, bytes.length);
  }
  function byHand() {
    var typed = window.prompt('Paste your Quenbo progress here');
    answer(typed === null ? '' : typed);
  }
  if (navigator.clipboard && navigator.clipboard.readText) {
    navigator.clipboard.readText().then(answer, function (e) {
      QW.log('Clipboard: cannot paste (' + e.name + ')');
      byHand();
    });
  } else {
    byHand();
  }
};

// A new tab without a handle back to us (noopener also means no answer).
QW.openUrl = function (urlPtr) {
  window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
};
