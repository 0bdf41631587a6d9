// The page as an app on a phone: installable, started and played without
// the network after the first visit, a new build taken over whole at the
// next start, served compressed, paused when sent to the background, and
// clear of a notch. Registered into run.mjs's list.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serve } from './server.mjs';
import { P, grid, launchOptions, openGame, swipe, tap, differing } from './support.mjs';

const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const phone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The phone frame's places (CSS pixels), read off its menu and level select.
const at = { classic: { x: 124, y: 352 }, firstCell: { x: 61, y: 277 }, board: { x: 180, y: 424 } };
const seeded = () => { if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}'); };

// A start of the game in a new tab of `context`: the console collected, the
// first frame drawn.
async function start(context, url) {
  const page = await context.newPage();
  const g = { page, errors: [], lines: [] };
  page.on('console', (m) => { g.lines.push(m.text()); if (m.type() === 'error') g.errors.push(m.text()); });
  page.on('pageerror', (e) => g.errors.push(String(e)));
  await page.goto(url);
  await page.evaluate(() => window.quenbo.ready);
  await page.waitForTimeout(200);
  return g;
}

// The worker in charge of the page once it has kept its files.
const kept = (page) => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.ready;
  if (!navigator.serviceWorker.controller) {
    await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true }));
  }
  return { scope: reg.scope, caches: await caches.keys() };
});

// Asks the browser to look for a new worker and waits until it is installed
// (waiting for the next start) or has failed; 'none' when nothing changed.
const updated = (page) => page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  await reg.update().catch(() => {});
  const w = reg.installing || reg.waiting;
  if (!w) return 'none';
  if (w.state !== 'installing') return w.state;
  return new Promise((ok) => w.addEventListener('statechange', () => { if (w.state !== 'installing') ok(w.state); }));
});

// SHA-256 of each file as the page gets it now (through its worker).
const served = (page, files) => page.evaluate(async (urls) => {
  const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const url of urls) {
    const r = await fetch(url);
    out[url] = r.ok ? hex(await crypto.subtle.digest('SHA-256', await r.arrayBuffer())) : String(r.status);
  }
  return out;
}, files.map((f) => f.url));

// The built page copied and packed again with a mark in the page and in the
// program, so a start shows which build each came from. spoil: a file
// replaced after packing, as a host that mixes two builds would.
function markedBuild(buildDir, mark, spoil) {
  const dir = mkdtempSync(join(tmpdir(), `quenbo-build-${mark}-`));
  for (const f of ['index.html', 'quenbo.js', 'quenbo.wasm', 'quenbo.data', 'quenbo_worker.js', 'quenbo_worker.wasm', 'manifest.webmanifest', 'icon.png']) {
    copyFileSync(join(buildDir, f), join(dir, f));
  }
  cpSync(join(buildDir, 'icons'), join(dir, 'icons'), { recursive: true });
  const page = readFileSync(join(dir, 'index.html'), 'utf8');
  writeFileSync(join(dir, 'index.html'),
    page.replace('<script src="quenbo.js">', `<script>window.quenboBuild = { page: '${mark}' };</script>\n<script src="quenbo.js">`));
  writeFileSync(join(dir, 'quenbo.js'), readFileSync(join(dir, 'quenbo.js'), 'utf8') +
    `\nwindow.quenboBuild = Object.assign(window.quenboBuild || {}, { program: '${mark}' });\n`);
  execFileSync('cmake', [`-DOUT=${dir}`, `-DTEMPLATE=${join(sourceDir, 'Platform/web/sw.js.in')}`, '-P',
                         join(sourceDir, 'Platform/web/pack.cmake')], { stdio: 'pipe' });
  const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
  const files = JSON.parse(sw.match(/const FILES = (\[[\s\S]*?\]);/)[1]);
  const build = readFileSync(join(dir, 'build.txt'), 'utf8').trim();
  if (spoil) {
    writeFileSync(join(dir, spoil), readFileSync(join(dir, spoil), 'utf8') + '\n// another build\n');
    for (const suffix of ['.br', '.gz']) execFileSync('rm', ['-f', join(dir, spoil + suffix)]);
  }
  return { dir, files, build, hashes: Object.fromEntries(files.map((f) => [f.url, f.sha256])) };
}

// The running page's marks, and every file it gets, from build `b`.
async function runsWhole(g, b, mark) {
  assert.deepEqual(await g.page.evaluate(() => window.quenboBuild), { page: mark, program: mark });
  assert.deepEqual(await served(g.page, b.files), b.hashes);
}

// Plays a move on the tutorial's first board: the board changes.
async function playsAMove(page) {
  const look = () => page.evaluate((p) => quenbo.probe(p), grid());
  await tap(page, at.classic, 'touch');
  await page.waitForTimeout(600);
  const before = await look();
  await swipe(page, at.board, 'R', 'touch');
  await page.waitForTimeout(400);
  assert.ok(differing(before, await look()) >= 1, 'the move shows');
}

// An HTTP GET from Node: status, headers and the raw body.
const get = (url, headers = {}) => new Promise((ok, fail) => {
  request(url, { headers }, (res) => {
    const chunks = [];
    res.on('data', (c) => chunks.push(c));
    res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
  }).on('error', fail).end();
});

export function registerAppTests({ test, buildDir, browser, shot }) {
  test('installable: the manifest has no error, Chromium names no installability error, colours match the first frame', async () => {
    const site = await serve(buildDir);
    // An installable page needs a profile of its own (not an incognito one).
    const context = await browser().browserType().launchPersistentContext(mkdtempSync(join(tmpdir(), 'quenbo-profile-')),
                                                                         { ...launchOptions(), ...phone });
    try {
      const g = await start(context, site.url);
      await kept(g.page);
      const cdp = await context.newCDPSession(g.page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const m = JSON.parse(manifest.data);
      assert.equal(m.display, 'standalone');
      assert.equal(m.orientation, 'portrait');
      for (const key of ['name', 'short_name', 'description', 'id', 'start_url', 'scope']) assert.ok(m[key], key);
      const icons = m.icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
      assert.deepEqual(icons, ['192x192 any', '192x192 maskable', '512x512 any', '512x512 maskable']);
      // Each icon is there, a PNG of the size it says.
      for (const icon of m.icons) {
        const r = await get(new URL(icon.src, site.url).href);
        assert.equal(r.status, 200, icon.src);
        const [w, h] = [r.body.readUInt32BE(16), r.body.readUInt32BE(20)];
        assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      }
      // The splash's ground is the menu's, the bar's colour is its header's.
      const hex = (c) => `#${c.slice(0, 3).map((v) => v.toString(16).padStart(2, '0')).join('')}`;
      const [header, ground] = await g.page.evaluate(() => quenbo.probe([[30, 30], [30, 1500]]));
      assert.equal(m.theme_color, hex(header));
      assert.equal(m.background_color, hex(ground));
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
      await site.close();
    }
  });

  test('offline after the first visit: a start with the network gone plays, and so does a reload', async () => {
    const site = await serve(buildDir);
    const context = await browser().newContext(phone);
    try {
      const first = await start(context, site.url);
      const { caches } = await kept(first.page);
      assert.deepEqual(caches, [`quenbo-${readFileSync(join(buildDir, 'build.txt'), 'utf8').trim()}`]);
      await first.page.close();
      await site.close();  // the network is gone: nothing answers there any more
      const g = await start(context, site.url);
      await playsAMove(g.page);
      await g.page.reload();
      await g.page.evaluate(() => window.quenbo.ready);
      await g.page.waitForTimeout(200);
      await playsAMove(g.page);
      assert.deepEqual(g.errors, []);
      // The page's address with a query (a shared link) starts it too;
      // another page of the site is not answered by the game.
      const linked = await start(context, `${site.url}?from=share`);
      assert.ok(await linked.page.evaluate(() => quenbo.frames) >= 1);
      await assert.rejects(linked.page.goto(`${site.url}elsewhere.html`), /ERR_CONNECTION_REFUSED|ERR_FAILED/);
    } finally {
      await context.close();
    }
  });

  test('a new build is fetched in the background, runs whole at the next start, and the old cache goes', async () => {
    const one = markedBuild(buildDir, '1');
    const two = markedBuild(buildDir, '2');
    assert.notEqual(one.build, two.build);
    const site = await serve(one.dir);
    const context = await browser().newContext(phone);
    try {
      const a = await start(context, site.url);
      assert.deepEqual((await kept(a.page)).caches, [`quenbo-${one.build}`]);
      await runsWhole(a, one, '1');
      // Build 2 goes up. The open tab goes on with build 1; the browser
      // fetches build 2 beside it and keeps it for the next start.
      site.use(two.dir);
      assert.equal(await updated(a.page), 'installed');
      await runsWhole(a, one, '1');
      assert.deepEqual((await a.page.evaluate(() => caches.keys())).sort(), [`quenbo-${one.build}`, `quenbo-${two.build}`].sort());
      await a.page.close();
      const b = await start(context, site.url);
      await runsWhole(b, two, '2');
      assert.deepEqual(await b.page.evaluate(() => caches.keys()), [`quenbo-${two.build}`]);
      assert.deepEqual(a.errors.concat(b.errors), []);
      await b.page.close();
      // Offline, build 2 starts whole from its cache.
      await site.close();
      const c = await start(context, site.url);
      await runsWhole(c, two, '2');
      await playsAMove(c.page);
    } finally {
      await context.close();
    }
  });

  test('a host that mixes two builds: the new one is refused, and an offline start runs the whole old one', async () => {
    const one = markedBuild(buildDir, '1');
    const mixed = markedBuild(buildDir, '3', 'quenbo.js');
    const site = await serve(one.dir);
    const context = await browser().newContext(phone);
    try {
      const a = await start(context, site.url);
      await kept(a.page);
      site.use(mixed.dir);
      assert.equal(await updated(a.page), 'redundant');
      assert.deepEqual(await a.page.evaluate(() => caches.keys()), [`quenbo-${one.build}`], 'no half-kept build');
      await a.page.close();
      await site.close();
      const b = await start(context, site.url);
      await runsWhole(b, one, '1');
      await playsAMove(b.page);
      assert.deepEqual(b.errors, []);
    } finally {
      await context.close();
    }
  });

  test('served compressed: Brotli or gzip as the browser takes it, the real types, ETag and no-cache', async () => {
    const site = await serve(buildDir);
    try {
      const cases = [
        ['quenbo.wasm', 'application/wasm'], ['quenbo.js', 'text/javascript; charset=utf-8'],
        ['quenbo.data', 'application/octet-stream'], ['index.html', 'text/html; charset=utf-8'],
        ['manifest.webmanifest', 'application/manifest+json'], ['sw.js', 'text/javascript; charset=utf-8'],
      ];
      for (const [file, type] of cases) {
        const plain = readFileSync(join(buildDir, file));
        for (const [accept, coding, decode] of [['br, gzip', 'br', brotliDecompressSync], ['gzip, deflate', 'gzip', gunzipSync],
                                                ['identity', undefined, (b) => b], ['br;q=0, gzip', 'gzip', gunzipSync]]) {
          const r = await get(site.url + file, { 'Accept-Encoding': accept });
          assert.equal(r.status, 200, `${file} ${accept}`);
          assert.equal(r.headers['content-encoding'], coding, `${file} ${accept}`);
          assert.equal(r.headers['content-type'], type, file);
          assert.equal(r.headers['cache-control'], 'no-cache', file);
          assert.equal(r.headers.vary, 'Accept-Encoding', file);
          assert.ok(decode(r.body).equals(plain), `${file} ${accept}: the body is the file`);
          if (coding) assert.ok(r.body.length < plain.length, `${file} is smaller ${coding}`);
          const again = await get(site.url + file, { 'Accept-Encoding': accept, 'If-None-Match': r.headers.etag });
          assert.deepEqual([again.status, again.body.length], [304, 0], `${file} ${accept} revalidated`);
        }
      }
      // Pictures are compressed already: sent as they are.
      const icon = await get(`${site.url}icons/quenbo-512.png`, { 'Accept-Encoding': 'br, gzip' });
      assert.deepEqual([icon.headers['content-type'], icon.headers['content-encoding']], ['image/png', undefined]);
      // The browser takes Brotli for the program and its data.
      const context = await browser().newContext(phone);
      const g = await start(context, site.url);
      const got = Object.fromEntries(site.stats.log.filter((l) => l.status === 200).map((l) => [l.path, l.encoding]));
      assert.deepEqual([got['/quenbo.js'], got['/quenbo.wasm'], got['/quenbo.data']], ['br', 'br', 'br']);
      assert.deepEqual(g.errors, []);
      await context.close();
    } finally {
      await site.close();
    }
  });

  test('a tab sent to the background comes back to a paused level; the menu comes back as it was', async () => {
    const site = await serve(buildDir);
    const context = await browser().newContext(phone);
    await context.addInitScript(seeded);
    try {
      const g = await start(context, site.url);
      const look = () => g.page.evaluate((p) => quenbo.probe(p), grid());
      // Headless Chromium never hides a page (another tab in front, a
      // minimised window: it stays 'visible'), so the page is told as a
      // browser tells it: document.hidden, then visibilitychange.
      const setHidden = (hidden) => g.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      const away = async () => {
        await setHidden(true);
        const frames = await g.page.evaluate(() => quenbo.frames);
        await g.page.waitForTimeout(300);
        assert.equal(await g.page.evaluate(() => quenbo.frames), frames, 'nothing drawn while hidden');
        await setHidden(false);
        await g.page.waitForTimeout(500);
      };
      const menu = await look();
      await away();
      assert.ok(differing(menu, await look()) <= 1, 'the menu as it was');
      await tap(g.page, at.classic, 'touch');
      await g.page.waitForTimeout(600);
      await tap(g.page, at.firstCell, 'touch');
      await g.page.waitForTimeout(700);
      await swipe(g.page, at.board, 'D', 'touch');
      await g.page.waitForTimeout(300);
      const played = await look();
      await away();
      const paused = await look();
      assert.ok(differing(played, paused) > 10, 'the pause alert is up');
      await shot(g.page, 'phone-back-from-background');
      // It is the pause alert: the back key closes it, over the move made.
      await g.page.evaluate(() => history.back());
      await g.page.waitForTimeout(500);
      assert.ok(differing(played, await look()) <= 1, 'the level as it was left');
      // Away again while paused: still paused on return, not toggled off.
      await g.page.evaluate(() => history.back());
      await g.page.waitForTimeout(500);
      await away();
      assert.ok(differing(paused, await look()) <= 1, 'still paused');
      assert.deepEqual(g.errors, []);
    } finally {
      await context.close();
      await site.close();
    }
  });

  test('persistent storage is asked for once, after the first win; a refusal shows nothing', async () => {
    const site = await serve(buildDir);
    try {
      const g = await openGame(browser(), site.url, {
        init: () => {
          if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}');
          window.persistAsked = 0;
          navigator.storage.persist = () => { window.persistAsked++; return Promise.resolve(false); };
        },
      });
      const asked = () => g.page.evaluate(() => window.persistAsked);
      const keys = async (list) => {
        for (const k of list) { await g.page.keyboard.press(k); await g.page.waitForTimeout(350); }
        await g.page.waitForTimeout(1300);
      };
      await tap(g.page, P.classic, 'mouse');
      await g.page.waitForTimeout(500);
      await tap(g.page, P.firstCell, 'mouse');
      await g.page.waitForTimeout(600);
      await keys(['ArrowDown', 'ArrowLeft']);
      assert.equal(await asked(), 0, 'not before a win');
      await keys(['ArrowDown']);
      assert.equal((await g.page.evaluate(() => JSON.parse(localStorage.getItem('quenbo.settings')))).lpass, '0');
      assert.equal(await asked(), 1, 'asked at the first win');
      // The next level won, and a new start: not asked again.
      await keys(['Enter']);
      await keys(['ArrowRight', 'ArrowUp', 'ArrowUp']);
      assert.deepEqual((await g.page.evaluate(() => JSON.parse(localStorage.getItem('quenbo.settings')))).lpass.split(',').sort(), ['0', '1']);
      await g.reload();
      assert.equal(await asked(), 0);
      await tap(g.page, P.classic, 'mouse');
      await g.page.waitForTimeout(500);
      await tap(g.page, P.firstCell, 'mouse');
      await g.page.waitForTimeout(600);
      await keys(['ArrowDown', 'ArrowLeft', 'ArrowDown']);
      assert.equal(await asked(), 0, 'asked once for good');
      assert.deepEqual(g.errors, []);
      await g.close();
    } finally {
      await site.close();
    }
  });

  test('progress moves by copy and paste: the share sheet or the clipboard, a table of pasted texts, merged only on Merge', async () => {
    const site = await serve(buildDir);
    const context = await browser().newContext(phone);
    try {
      // A clipboard and a share sheet the test holds; window.refuse makes the
      // clipboard refuse a read, as a browser without the permission does.
      await context.addInitScript(() => {
        if (!localStorage.getItem('quenbo.settings')) {
          localStorage.setItem('quenbo.settings', '{"tutorial":true,"lpass":"0,1,2","lpass_mode2":"0","lpar":"1"}');
        }
        window.clip = { text: '', shared: [], sheet: false, refuse: false };
        const clipboard = {
          writeText: (t) => { clip.text = t; return Promise.resolve(); },
          readText: () => (clip.refuse ? Promise.reject(new DOMException('no', 'NotAllowedError')) : Promise.resolve(clip.text)),
        };
        Object.defineProperty(navigator, 'clipboard', { value: clipboard });
        Object.defineProperty(navigator, 'share', {
          get: () => (clip.sheet ? (d) => { clip.shared.push(d.text); return Promise.resolve(); } : undefined),
        });
      });
      const g = await start(context, site.url);
      const { page } = g;
      const frac = (x, y) => ({ x: x * phone.viewport.width, y: y * phone.viewport.height });
      const copy = frac(0.27, 0.925), paste = frac(0.73, 0.925), merge = frac(0.72, 0.555), aside = frac(0.5, 0.1);
      const touch = async (p, settle = 1200) => { await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(settle); };
      const store = () => page.evaluate(() => JSON.parse(localStorage.getItem('quenbo.settings')));

      // Copy: on the clipboard without a share sheet; to the sheet with one.
      await touch(copy);
      const text = await page.evaluate(() => clip.text);
      assert.match(text, /^Quenbo progress v1 c:0,1,2\/g:0\/cp:1\/gp:\/t:10 [0-9a-f]{8}$/);
      await shot(page, 'progress_copied');
      await touch(aside, 400);
      await page.evaluate(() => { clip.sheet = true; clip.text = ''; });
      await touch(copy);
      assert.deepEqual(await page.evaluate(() => [clip.shared, clip.text]), [[text], '']);
      await touch(aside, 400);
      await page.evaluate(() => { clip.sheet = false; });

      // Another device's store; then each text pasted in turn.
      await page.evaluate(() => localStorage.setItem('quenbo.settings', '{"tutorial":true,"lpass":"5"}'));
      await page.reload();
      await page.evaluate(() => window.quenbo.ready);
      await page.waitForTimeout(300);
      const digit = text.indexOf('2/g:');
      const cases = [
        { name: 'damaged', text: text.slice(0, digit) + '7' + text.slice(digit + 1), line: 'The text is damaged or cut off: copy it again.' },
        { name: 'truncated', text: text.slice(0, -5), line: 'The text is damaged or cut off: copy it again.' },
        { name: 'future', text: text.replace(' v1 ', ' v2 '), line: 'It comes from a newer Quenbo: update this one.' },
        { name: 'empty', text: '', line: 'There is no text to paste: copy it first.' },
        { name: 'foreign', text: 'https://example.org/quenbo', line: 'This text is not Quenbo progress.' },
        { name: 'unreadable clipboard, typed into the prompt', text: text.replace(' v1 ', ' v9 '), refuse: true,
          line: 'It comes from a newer Quenbo: update this one.' },
        { name: 'good, cancelled', text, cancel: true },
        { name: 'good', text, merged: { lpass: '5,0,1,2', lpass_mode2: '0', lpar: '1' } },
      ];
      for (const c of cases) {
        const before = await store();
        g.lines.length = 0;
        await page.evaluate((c) => { clip.text = c.refuse ? '' : c.text; clip.refuse = !!c.refuse; }, c);
        const prompted = [];
        const onDialog = (d) => { prompted.push(d.message()); d.accept(c.text); };
        page.on('dialog', onDialog);
        await touch(paste);
        page.off('dialog', onDialog);
        assert.equal(prompted.length, c.refuse ? 1 : 0, c.name);
        const said = g.lines.filter((l) => l.startsWith('Paste progress'));
        if (c.line) {
          assert.deepEqual(said, [`Paste progress: ${c.line}`], c.name);
          if (c.name === 'damaged') await shot(page, 'progress_refused');
          await touch(aside, 400);
          assert.deepEqual(await store(), before, `${c.name}: nothing changed`);
          continue;
        }
        assert.deepEqual(said, [], c.name);
        if (c.name === 'good') await shot(page, 'progress_paste_confirm');
        await touch(c.cancel ? aside : merge);
        const after = await store();
        if (c.cancel) {
          assert.deepEqual(after, before, `${c.name}: nothing changed`);
        } else {
          for (const [k, v] of Object.entries(c.merged)) assert.equal(after[k], v, `${c.name}: ${k}`);
          await shot(page, 'progress_merged');
        }
      }
      assert.deepEqual(g.errors, []);
      await context.close();
    } finally {
      await site.close();
    }
  });

  test('a notched phone: no pull to reload, and the frame keeps clear of the safe-area insets', async () => {
    const site = await serve(buildDir);
    const context = await browser().newContext(phone);
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 44, bottom: 34, left: 0, right: 0 } });
      await page.goto(site.url);
      await page.evaluate(() => window.quenbo.ready);
      await page.waitForTimeout(300);
      const css = await page.evaluate(() => [getComputedStyle(document.documentElement).overscrollBehaviorY,
                                             getComputedStyle(document.body).overscrollBehaviorY]);
      assert.deepEqual(css, ['none', 'none']);
      const box = await page.evaluate(() => { const r = canvas.getBoundingClientRect(); return [r.top, r.bottom, canvas.width, canvas.height]; });
      assert.ok(box[0] >= 44, `below the notch: ${box}`);
      assert.ok(box[1] <= 740 - 34, `above the home bar: ${box}`);
      // Still a sharp phone frame, three pixels to a CSS pixel, in the space left.
      assert.equal(box[3], 3 * (740 - 44 - 34));
      await shot(page, 'phone-notch');
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
      await page.waitForTimeout(300);
      const full = await page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(full, [1080, 2220], 'without insets the whole window');
    } finally {
      await context.close();
      await site.close();
    }
  });
}
