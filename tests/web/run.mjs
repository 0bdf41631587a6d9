// The web build in headless Chromium, served on 127.0.0.1: loading, play by
// mouse and touch, settings across reloads, the layout against the desktop
// binary's shots, and bad input (storage, pictures, sounds, no Web Audio).
//   node tests/web/run.mjs BUILD_DIR DESKTOP_BINARY
import assert from 'node:assert/strict';
import { execFileSync, fork } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { registerAppTests } from './app.mjs';
import { serve } from './server.mjs';
import { P, W, H, grid, launchOptions, openGame, patch, swipe, tap, differing, pngProbes } from './support.mjs';

const [buildDir = 'build/web', desktop = 'build/default/quenbo'] = process.argv.slice(2);
// QUENBO_WEB_ONLY=pattern runs the tests whose names match it;
// QUENBO_WEB_SHOTS=DIR keeps the shots of the phone and tablet cases there.
const only = process.env.QUENBO_WEB_ONLY ? new RegExp(process.env.QUENBO_WEB_ONLY, 'i') : null;
const shotsDir = process.env.QUENBO_WEB_SHOTS || mkdtempSync(join(tmpdir(), 'quenbo-web-shots-'));
const tests = [];
const test = (name, fn) => { if (!only || only.test(name)) tests.push({ name, fn }); };

let site;
let browser;

// ---- loading and play ------------------------------------------------------

test('the page loads without a console error and shows the menu', async () => {
  const g = await openGame(browser, site.url);
  assert.deepEqual(g.errors, []);
  const info = await g.page.evaluate(() => ({ frames: quenbo.frames, w: canvas.width, h: canvas.height }));
  assert.ok(info.frames >= 1);
  assert.deepEqual([info.w, info.h], [W, H]);
  // The two mode buttons: the classic one blue, the gold one yellow.
  const [classic, gold] = await g.page.evaluate((p) => quenbo.probe(p), [[P.classic.x, P.classic.y - 50], [P.gold.x, P.gold.y - 50]]);
  assert.ok(classic[2] > classic[0] + 30, `classic button is blue: ${classic}`);
  assert.ok(gold[0] > gold[2] + 80, `gold button is yellow: ${gold}`);
  // Nothing moves on the menu: nothing is drawn until something does.
  const idle = await g.page.evaluate(() => quenbo.frames);
  await g.page.waitForTimeout(500);
  assert.equal(await g.page.evaluate(() => quenbo.frames), idle);
  // A landscape window: the frame follows it, a phone's 9:16 with bars.
  await g.page.setViewportSize({ width: 1000, height: 600 });
  await g.page.waitForTimeout(200);
  const box = await g.page.evaluate(() => { const r = canvas.getBoundingClientRect(); return [canvas.width, canvas.height, r.left, r.width, r.height]; });
  assert.deepEqual(box, [338, 600, 331, 338, 600]);
  assert.ok(await g.page.evaluate(() => quenbo.frames) > idle, 'redrawn after the resize');
  await g.close();
});

// The classic tutorial's two boards, by mouse; the second by touch.
async function playClassicTutorial(g, input) {
  await tap(g.page, P.classic, input);
  await g.page.waitForTimeout(500);
  for (const d of 'RR') await swipe(g.page, P.tutorialBoard, d, input);
  await g.page.waitForTimeout(1600);
  await tap(g.page, P.alertContinue, input);
  await g.page.waitForTimeout(500);
  for (const d of 'RDLU') await swipe(g.page, P.tutorialBoard, d, input);
  await g.page.waitForTimeout(1600);
  await tap(g.page, P.alertContinue, input);
  await g.page.waitForTimeout(600);
}

const storedSettings = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('quenbo.settings') || '{}'));

for (const input of ['mouse', 'touch']) {
  test(`taps and swipes by ${input} play the classic tutorial to the level select`, async () => {
    const g = await openGame(browser, site.url, { touch: input === 'touch' });
    const before = await g.page.evaluate((p) => quenbo.probe(p), grid());
    await playClassicTutorial(g, input);
    assert.equal((await storedSettings(g.page)).tutorial, true);
    const after = await g.page.evaluate((p) => quenbo.probe(p), grid());
    assert.ok(differing(before, after) > 10, 'the level select is on screen');
    assert.deepEqual(g.errors, []);
    await g.close();
  });
}

test('Escape is the back key', async () => {
  const g = await openGame(browser, site.url);
  const menu = await g.page.evaluate((p) => quenbo.probe(p), grid());
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  assert.ok(differing(menu, await g.page.evaluate((p) => quenbo.probe(p), grid())) > 10);
  await g.page.keyboard.press('Escape');
  await g.page.waitForTimeout(500);
  assert.ok(differing(menu, await g.page.evaluate((p) => quenbo.probe(p), grid())) <= 3, 'back on the menu');
  // Back on the root screen ends the game, as on a phone; the page says so.
  await g.page.keyboard.press('Escape');
  await g.page.waitForTimeout(300);
  assert.equal(await g.page.isVisible('#ended'), true);
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('after a reload the progress, the sound choice and a level in progress are still there', async () => {
  const g = await openGame(browser, site.url);
  await playClassicTutorial(g, 'mouse');
  const levels = await g.page.evaluate((p) => quenbo.probe(p), grid());
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  const soundOn = await g.page.evaluate((p) => quenbo.probe(p), patch(P.soundToggle));
  await tap(g.page, P.soundToggle, 'mouse');
  await g.page.waitForTimeout(300);
  const soundOff = await g.page.evaluate((p) => quenbo.probe(p), patch(P.soundToggle));
  assert.equal((await storedSettings(g.page)).Sounds, false);
  assert.ok(differing(soundOn, soundOff) >= 3, 'the toggle shows the choice');
  // Three moves into level 1, then the page goes: hidden first, as a phone
  // leaves it, then closed.
  const board = patch(P.playBoard, 150, 6);
  const move = async (key) => {
    await g.page.keyboard.press(key);
    await g.page.waitForTimeout(350);
    return g.page.evaluate((p) => quenbo.probe(p), board);
  };
  await move('ArrowRight');
  const two = await move('ArrowLeft');
  const three = await move('ArrowRight');
  assert.ok(differing(two, three) > 0, 'the third move shows');
  await g.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });

  await g.reload();
  assert.equal((await storedSettings(g.page)).Sounds, false);
  assert.equal((await storedSettings(g.page)).tutorial, true);
  // Classic now opens the level select, not the tutorial.
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(600);
  assert.ok(differing(levels, await g.page.evaluate((p) => quenbo.probe(p), grid())) <= 3);
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  assert.deepEqual(await g.page.evaluate((p) => quenbo.probe(p), patch(P.soundToggle)), soundOff);
  // The level goes on after its third move, and Undo takes that one back.
  assert.equal(differing(three, await g.page.evaluate((p) => quenbo.probe(p), board)), 0, 'the level went on');
  assert.equal(differing(two, await move('u')), 0, 'Undo took the third move back');
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('a frame matches the desktop binary in layout', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'quenbo-web-'));
  const script = join(dir, 'script.txt');
  const swipes = (moves) => [...moves].map((d) => `swipe ${P.tutorialBoard.x} ${P.tutorialBoard.y} ${
    { R: 'right', L: 'left', U: 'up', D: 'down' }[d]}\nwait 0.2\n`).join('');
  const next = `wait 1.6\ntap ${P.alertContinue.x} ${P.alertContinue.y}\nwait 0.6\n`;
  writeFileSync(script, `wait 0.5\nshot menu\ntap ${P.classic.x} ${P.classic.y}\nwait 0.5\nshot tutorial\n` +
                        `${swipes('RR')}${next}${swipes('RDLU')}${next}shot levels\n`);
  execFileSync(desktop, ['--headless', '--size', `${W}x${H}`, '--settings', join(dir, 'settings.json'),
                         '--shots', dir, '--script', script, '--seed', '1'], { stdio: 'pipe' });
  const g = await openGame(browser, site.url);
  const shots = {};
  shots.menu = await g.page.evaluate((p) => quenbo.probe(p), grid());
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  shots.tutorial = await g.page.evaluate((p) => quenbo.probe(p), grid());
  await g.page.reload();
  await g.page.evaluate(() => quenbo.ready);
  await g.page.waitForTimeout(200);
  await playClassicTutorial(g, 'mouse');
  shots.levels = await g.page.evaluate((p) => quenbo.probe(p), grid());
  for (const name of ['menu', 'tutorial', 'levels']) {
    // Only probes inside a flat area of the shot count (a tile, a button, a
    // band): an edge on a half pixel may fall a row either side in another
    // rasterizer, and text is drawn by another one.
    const near = grid().flatMap(([x, y]) => [-2, 0, 2].flatMap((dy) => [-2, 0, 2].map((dx) => [x + dx, y + dy])));
    const desk = await pngProbes(g.page, readFileSync(join(dir, `${name}.png`)), near);
    const flat = grid().map((_, i) => desk.slice(i * 9, i * 9 + 9).every((d) => !differing([d], [desk[i * 9 + 4]])));
    const used = flat.filter(Boolean).length;
    assert.ok(used >= 120, `${name}: only ${used} flat probes`);
    const off = grid().filter((_, i) => flat[i] && differing([desk[i * 9 + 4]], [shots[name][i]]));
    assert.ok(off.length <= 1, `${name}: probes differ at ${JSON.stringify(off)}`);
  }
  assert.ok(differing(shots.menu, shots.tutorial) > 10);
  assert.ok(differing(shots.tutorial, shots.levels) > 10);
  await g.close();
});

// A loaded machine draws fewer frames, so a move may still be on its way at
// a fixed time: the probes, looked at again every 100 ms (30 looks at most)
// until done(probes) says they are what the test waits for.
async function probeUntil(page, points, done) {
  let seen = await page.evaluate((p) => quenbo.probe(p), points);
  for (let looks = 0; !done(seen) && looks < 30; ++looks) {
    await page.waitForTimeout(100);
    seen = await page.evaluate((p) => quenbo.probe(p), points);
  }
  return seen;
}

// The probes once the frame holds still for two looks in a row.
function stillProbe(page, points) {
  let last = null;
  let still = 0;
  return probeUntil(page, points, (now) => {
    still = last && differing(last, now) === 0 ? still + 1 : 0;
    last = now;
    return still >= 2;
  });
}

// Level 1 open by mouse, the tutorial taken as done.
async function openLevelOne() {
  const g = await openGame(browser, site.url, {
    init: () => { if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}'); },
  });
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  return g;
}

// The hint is worked out in the page's worker, started by the first ask.
test('H and the hint button show the arrow; played by the hint, level 1 is passed but not perfect', async () => {
  const g = await openLevelOne();
  const board = patch(P.playBoard, 150, 6);
  const before = await g.page.evaluate((p) => quenbo.probe(p), board);
  await g.page.keyboard.press('h');
  await g.page.waitForTimeout(450);
  assert.ok(differing(before, await g.page.evaluate((p) => quenbo.probe(p), board)) > 0, 'the arrow shows');
  // Level 1 is won by down, left, down; the button asks before the second.
  await swipe(g.page, P.playBoard, 'D', 'mouse');
  await g.page.waitForTimeout(300);
  const settled = await g.page.evaluate((p) => quenbo.probe(p), board);
  await tap(g.page, P.hint, 'mouse');
  await g.page.waitForTimeout(450);
  assert.ok(differing(settled, await g.page.evaluate((p) => quenbo.probe(p), board)) > 0, 'the arrow shows again');
  assert.ok(site.stats.requests.includes('/quenbo_worker.js'), 'the hint went to the worker');
  for (const d of 'LD') await swipe(g.page, P.playBoard, d, 'mouse');
  await g.page.waitForTimeout(1500);
  const stored = await storedSettings(g.page);
  assert.equal(stored.lpass, '0');
  assert.equal(stored.lpar, undefined);
  assert.deepEqual(g.errors, []);
  await g.close();
});

// A worker that breaks as it starts: the hint is worked out in the page.
test('with a broken worker the hint is worked out in the page and the arrow still shows', async () => {
  const g = await openGame(browser, site.url, {
    init: () => { if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}'); },
    route: { 'quenbo_worker.js': 'throw new Error("no solver here");' },
    // The service worker would hand out the good worker it keeps.
    serviceWorkers: 'block',
  });
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  const board = patch(P.playBoard, 150, 6);
  const before = await g.page.evaluate((p) => quenbo.probe(p), board);
  await g.page.keyboard.press('h');
  await g.page.waitForTimeout(600);
  assert.ok(differing(before, await g.page.evaluate((p) => quenbo.probe(p), board)) > 0, 'the arrow shows');
  assert.ok(g.lines.some((l) => l.includes('jobs run in the page')), g.lines.join('\n'));
  await g.close();
});

// The page's keys are the desktop's: arrows and W A S D move, U and Ctrl+Z
// undo, R restarts; level 1 is won by down, left, down.
test('the arrow keys, U, Ctrl+Z and R play level 1 as on the desktop', async () => {
  const g = await openLevelOne();
  const board = patch(P.playBoard, 150, 6);
  const start = await g.page.evaluate((p) => quenbo.probe(p), board);
  // A board that should be back at the start is waited for.
  const after = async (key, back = false) => {
    await g.page.keyboard.press(key);
    await g.page.waitForTimeout(350);
    return probeUntil(g.page, board, (now) => !back || differing(start, now) === 0);
  };
  assert.ok(differing(start, await after('ArrowDown')) > 0, 'the arrow moved');
  assert.equal(differing(start, await after('u', true)), 0, 'U took it back');
  assert.ok(differing(start, await after('s')) > 0, 'S moved');
  assert.equal(differing(start, await after('Control+z', true)), 0, 'Ctrl+Z took it back');
  const down = await after('ArrowDown');
  assert.ok(differing(down, await after('a')) > 0, 'A moved');
  assert.equal(differing(start, await after('r', true)), 0, 'R restarted');
  for (const key of ['ArrowDown', 'ArrowLeft', 'ArrowDown']) await after(key);
  await g.page.waitForTimeout(1200);
  assert.equal((await storedSettings(g.page)).lpass, '0');
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('sound waits for the first gesture, then plays', async () => {
  // Headless Chromium lets any page play; a player's browser holds a new
  // context back until a gesture, as this one does.
  const g = await openGame(browser, site.url, {
    init: () => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real { constructor(...a) { super(...a); this.suspend(); } };
    },
  });
  assert.equal(await g.page.evaluate(() => quenbo.audioState()), 'suspended');
  assert.equal(await g.page.evaluate(() => quenbo.soundsPlayed), 0);
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  assert.equal(await g.page.evaluate(() => quenbo.audioState()), 'running');
  await swipe(g.page, P.tutorialBoard, 'R', 'mouse');
  await g.page.waitForTimeout(400);
  assert.ok(await g.page.evaluate(() => quenbo.soundsPlayed) > 0);
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('share goes to the share sheet, else the clipboard; rate opens the store in a new tab', async () => {
  for (const sheet of [true, false]) {
    const g = await openGame(browser, site.url, {
      init: (sheet) => {
        window.hostCalls = [];
        window.open = (...a) => { hostCalls.push(['open', ...a]); return null; };
        if (sheet) navigator.share = (d) => { hostCalls.push(['share', d.text]); return Promise.resolve(); };
        else {
          delete Navigator.prototype.share;
          Object.defineProperty(navigator, 'clipboard', { value: { writeText: (t) => { hostCalls.push(['clipboard', t]); return Promise.resolve(); } } });
        }
      },
      initArg: sheet,
    });
    await tap(g.page, P.share, 'mouse');
    await tap(g.page, P.rate, 'mouse');
    await g.page.waitForTimeout(300);
    const calls = await g.page.evaluate(() => hostCalls);
    assert.equal(calls.length, 2, JSON.stringify(calls));
    assert.equal(calls[0][0], sheet ? 'share' : 'clipboard');
    assert.match(calls[0][1], /Quenbo/);
    assert.deepEqual(calls[1].slice(0, 3), ['open', 'https://play.google.com/store/apps/details?id=org.quenbo.app', '_blank']);
    assert.deepEqual(g.errors, []);
    await g.close();
  }
});

// ---- level codes and the day's puzzles -----------------------------------------

// The page opened at a level's link plays that level as `quenbo --play`
// does; the page makes the desktop's daily puzzles for the same days.
test('a #play= link opens its level as the desktop does, the daily codes match the desktop, the worker makes the day\'s puzzle', async () => {
  const levelkit = join(dirname(desktop), 'tools', 'levelkit', 'levelkit');
  const resources = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'Resources');
  const codeOf = (file, n) => execFileSync(levelkit, ['code', join(resources, file), String(n)]).toString().trim();
  const gold = codeOf('levels_mode2.json', 150);
  const dir = mkdtempSync(join(tmpdir(), 'quenbo-web-'));
  writeFileSync(join(dir, 'script.txt'), 'wait 1\nshot level\n');
  const desktopShot = (code) => {
    execFileSync(desktop, ['--headless', '--size', `${W}x${H}`, '--settings', join(dir, `${code}.json`), '--shots', dir,
                           '--script', join(dir, 'script.txt'), '--seed', '1', '--play', code], { stdio: 'pipe' });
    return readFileSync(join(dir, 'level.png'));
  };
  // Flat areas of the desktop's shot (tiles, bands) as the page draws them.
  const near = grid().flatMap(([x, y]) => [-2, 0, 2].flatMap((dy) => [-2, 0, 2].map((dx) => [x + dx, y + dy])));
  const sameAsDesktop = async (g, png, what) => {
    const desk = await pngProbes(g.page, png, near);
    const page = await g.page.evaluate((p) => quenbo.probe(p), grid());
    const flat = grid().map((_, i) => desk.slice(i * 9, i * 9 + 9).every((d) => !differing([d], [desk[i * 9 + 4]])));
    assert.ok(flat.filter(Boolean).length >= 100, what);
    const off = grid().filter((_, i) => flat[i] && differing([desk[i * 9 + 4]], [page[i]]));
    assert.ok(off.length <= 1, `${what} differs at ${JSON.stringify(off)}`);
  };
  // The jobs the page hands its worker, by name.
  const g = await openGame(browser, `${site.url}#play=${gold}`, {
    init: () => {
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function (m) {
        (window.workerJobs = window.workerJobs || []).push(m && m.kind);
        return post.apply(this, arguments);
      };
    },
  });
  await g.page.waitForTimeout(800);
  await sameAsDesktop(g, desktopShot(gold), 'the opened level');
  // Days across the weeks and years, as levelkit (the desktop's code) makes them.
  const days = ['2027-01-04', '2027-01-10', '2028-02-29', '2030-06-15', '2036-12-31'];
  const dayNumber = (d) => Date.UTC(+d.slice(0, 4), +d.slice(5, 7) - 1, +d.slice(8, 10)) / 86400000;
  const fromPage = await g.page.evaluate((ns) => ns.map((n) => quenbo.dailyCodes(n)), days.map(dayNumber));
  const fromDesktop = days.map((d) => {
    const f = execFileSync(levelkit, ['daily', d]).toString().trim().split(/\s+/);
    return `${f[3]} ${f[7]}`;  // DAY WEEKDAY classic CODE par N gold CODE par N
  });
  assert.deepEqual(fromPage, fromDesktop);
  // Menu from the pause alert, Daily, Classic: today's puzzle is made in the
  // worker and opened, marked played.
  await g.page.keyboard.press('Escape');
  await g.page.waitForTimeout(500);
  await tap(g.page, P.pauseMenu, 'mouse');
  await g.page.waitForTimeout(600);
  await tap(g.page, P.daily, 'mouse');
  await g.page.waitForTimeout(800);
  const dailyScreen = await g.page.evaluate((p) => quenbo.probe(p), grid());
  await tap(g.page, P.dailyClassic, 'mouse');
  await g.page.waitForTimeout(1200);
  assert.deepEqual(await g.page.evaluate(() => window.workerJobs), ['daily']);
  assert.ok(differing(dailyScreen, await g.page.evaluate((p) => quenbo.probe(p), grid())) > 20, 'the level shows');
  const today = Math.floor(await g.page.evaluate(() => Date.now()) / 86400000);
  assert.match((await storedSettings(g.page)).dailyResults || '', new RegExp(`(^|;)${today},c,p`));
  // A link followed while the page runs opens its level over the one in
  // play; it is not taken as the back key.
  const classic = codeOf('levels.json', 150);
  await g.page.evaluate((c) => { location.hash = `#play=${c}`; }, classic);
  await g.page.waitForTimeout(800);
  await sameAsDesktop(g, desktopShot(classic), 'the level of a link followed live');
  assert.deepEqual(g.errors, []);
  await g.close();
});

// ---- the phone's back, resize and turn ------------------------------------------

const seededTutorial = () => { if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}'); };
const phone = { viewport: { width: 360, height: 740 }, dpr: 3, touch: true };
const frameInfo = (page) => page.evaluate(() => {
  const r = canvas.getBoundingClientRect();
  return { w: canvas.width, h: canvas.height, cssW: r.width, cssH: r.height, turn: !document.getElementById('turn').hidden };
});
const shot = (page, name) => page.screenshot({ path: join(shotsDir, `${name}.png`) });

test('history back is the back key: it pauses the level, leaves a screen, and lets the page go only from the menu', async () => {
  const before = `${site.url}before.html`;
  const g = await openGame(browser, site.url, { init: seededTutorial, before, touch: true });
  const back = async () => { await g.page.evaluate(() => history.back()); await g.page.waitForTimeout(500); };
  const look = () => g.page.evaluate((p) => quenbo.probe(p), grid());
  const menu = await look();
  await tap(g.page, P.classic, 'touch');
  await g.page.waitForTimeout(500);
  const levels = await look();
  await tap(g.page, P.firstCell, 'touch');
  await g.page.waitForTimeout(600);
  await swipe(g.page, P.playBoard, 'D', 'touch');
  await g.page.waitForTimeout(300);
  const played = await look();
  assert.ok(differing(levels, played) > 10, 'a level in play');

  await back();
  assert.equal(g.page.url(), site.url, 'the page stays');
  const paused = await look();
  assert.ok(differing(played, paused) > 10, 'the pause alert is up');
  await back();
  assert.ok(differing(played, await look()) <= 1, 'the alert is gone and the move made is still there');
  // The back key never leaves a level by itself: it pauses it again, and
  // the alert's Menu button goes to the level select.
  await back();
  assert.ok(differing(paused, await look()) <= 1, 'paused again');
  await tap(g.page, { x: 126, y: 539 }, 'touch');
  await g.page.waitForTimeout(600);
  assert.ok(differing(levels, await look()) <= 3, 'on the level select');
  await back();
  assert.ok(differing(menu, await look()) <= 3, 'back on the menu');
  assert.equal(g.page.url(), site.url);
  assert.deepEqual(g.errors, []);
  // On the menu the back key ends the game, and the page goes back too.
  await g.page.evaluate(() => history.back());
  await g.page.waitForURL(before, { timeout: 5000 });
  await g.close();
});

// Text at phone size: in the page at 360x740 (a 1080x2220 frame at DPR 3)
// each line that carries information is at least 12 CSS px (its ink at
// least as tall as the same words at 12 px in the game's font) and stands
// out from its flat background at 4.5:1. Regions are frame pixels; each
// holds one text block on one flat colour.
test('at 360x740 the counter, the pager, the pause alert and the win line are 12 CSS px and 4.5:1', async () => {
  const g = await openGame(browser, site.url, { ...phone, init: seededTutorial });
  const css = (x, y) => ({ x: x / 3, y: y / 3 });
  // lines: the texts from top to bottom, as the ink's rows fall into runs.
  const measure = async (name, region, lines) => {
    const png = await g.page.screenshot({ path: join(shotsDir, `read-${name}.png`) });
    return g.page.evaluate(async ([b64, r, texts]) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = c.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      const { data } = ctx.getImageData(r.x, r.y, r.w, r.h);
      const lin = (v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      const lum = (i) => 0.2126 * lin(data[i]) + 0.7152 * lin(data[i + 1]) + 0.0722 * lin(data[i + 2]);
      const ratio = (a, b) => (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      const counts = new Map();
      for (let i = 0; i < data.length; i += 4) {
        const k = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(k, (counts.get(k) || 0) + 1);
      }
      const bgKey = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
      const bg = 0.2126 * lin(bgKey >> 16) + 0.7152 * lin((bgKey >> 8) & 255) + 0.0722 * lin(bgKey & 255);
      let contrast = 1;
      const inkRow = new Array(r.h).fill(false);
      for (let y = 0; y < r.h; ++y)
        for (let x = 0; x < r.w; ++x) {
          const k = ratio(lum((y * r.w + x) * 4), bg);
          contrast = Math.max(contrast, k);
          if (k >= 1.3) inkRow[y] = true;
        }
      const runs = [];
      for (let y = 0; y < r.h; ++y) {
        if (!inkRow[y]) continue;
        if (runs.length && y - runs[runs.length - 1].end <= 2) runs[runs.length - 1].end = y;
        else runs.push({ start: y, end: y });
      }
      // The same words at 12 CSS px (36 frame px) in the game's font.
      const family = document.querySelector('.note').style.fontFamily.split(',')[0];
      const t = document.createElement('canvas').getContext('2d');
      t.font = `36px ${family}`;
      const want = texts.map((s) => { const m = t.measureText(s); return m.actualBoundingBoxAscent + m.actualBoundingBoxDescent; });
      return { bg: [bgKey >> 16, (bgKey >> 8) & 255, bgKey & 255], contrast, runs: runs.map((u) => u.end - u.start + 1), want };
    }, [png.toString('base64'), region, lines]);
  };
  const expectReadable = (name, m, lines) => {
    assert.equal(m.runs.length, lines.length, `${name}: ${lines.length} lines of ink, found ${JSON.stringify(m)}`);
    m.runs.forEach((h, i) => assert.ok(h >= m.want[i] - 1, `${name}: "${lines[i]}" ink ${h} px, 12 CSS px is ${m.want[i].toFixed(1)}`));
    assert.ok(m.contrast >= 4.5, `${name}: contrast ${m.contrast.toFixed(2)} on ${m.bg}`);
  };
  const figures = {};
  // Measured once the screen is at rest: on a slow machine an alert may
  // still be sliding in, or a win's stars still passing over the line.
  const check = async (name, region, lines) => {
    for (let tries = 0; ; ++tries) {
      figures[name] = await measure(name, region, lines);
      if (figures[name].runs.length === lines.length || tries >= 15) break;
      await g.page.waitForTimeout(300);
    }
    writeFileSync(join(shotsDir, 'read-figures.json'), JSON.stringify(figures, null, 1));
    expectReadable(name, figures[name], lines);
  };

  await tap(g.page, css(400, 1060), 'touch');
  await g.page.waitForTimeout(600);
  // The open chapter's number on the pager.
  await check('pager', { x: 112, y: 618, w: 36, h: 60 }, ['1']);
  await tap(g.page, css(180, 920), 'touch');
  await g.page.waitForTimeout(800);
  await check('counter', { x: 430, y: 585, w: 220, h: 130 }, ['Moves 0', 'Best 3']);
  await g.page.evaluate(() => history.back());
  await g.page.waitForTimeout(600);
  await check('paused', { x: 60, y: 975, w: 960, h: 130 }, ['Game is Paused']);
  await g.page.evaluate(() => history.back());
  await g.page.waitForTimeout(500);
  for (const key of ['ArrowDown', 'ArrowLeft', 'ArrowDown']) {
    await g.page.keyboard.press(key);
    await g.page.waitForTimeout(350);
  }
  // The win is saved at once; the alert comes 0.65 s later and slides in
  // for 0.8 s.
  for (let i = 0; i < 40 && (await storedSettings(g.page)).lpass !== '0'; ++i) await g.page.waitForTimeout(100);
  await g.page.waitForTimeout(2500);
  await check('win line', { x: 200, y: 1045, w: 680, h: 95 }, ['Perfect! 3 moves']);
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('a resized window: the frame follows it, screens are made again, a level in play keeps its board', async () => {
  const g = await openGame(browser, site.url, { init: seededTutorial });
  const look = () => g.page.evaluate((p) => quenbo.probe(p), grid());
  const menu = await look();
  // A tablet on its side: a 9:16 column at full height, its own pixels.
  // A low desktop window (no touch screen) is no phone held sideways.
  for (const [vw, vh, fw, fh] of [[768, 1024, 768, 1024], [1024, 768, 432, 768], [800, 400, 225, 400], [W, H, W, H]]) {
    await g.page.setViewportSize({ width: vw, height: vh });
    await g.page.waitForTimeout(300);
    const f = await frameInfo(g.page);
    assert.deepEqual([f.w, f.h, f.cssW, f.cssH, f.turn], [fw, fh, fw, fh, false], `${vw}x${vh}`);
    if (vw === 768) { await shot(g.page, 'tablet-menu'); continue; }
    // The menu laid out for the frame: the classic button where it belongs.
    const [classic] = await g.page.evaluate((p) => quenbo.probe(p), [[Math.round(P.classic.x * fw / W), Math.round((P.classic.y - 50) * fh / H)]]);
    assert.ok(classic[2] > classic[0] + 30, `${vw}x${vh}: classic button is blue: ${classic}`);
  }
  assert.ok(differing(menu, await look()) <= 1, 'made again at the first size, the menu is as it was');

  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  await swipe(g.page, P.playBoard, 'D', 'mouse');
  await g.page.waitForTimeout(300);
  const played = await stillProbe(g.page, grid());
  await g.page.setViewportSize({ width: 768, height: 1024 });
  await g.page.waitForTimeout(300);
  await shot(g.page, 'tablet-level-resized');
  assert.equal((await frameInfo(g.page)).w, 768);
  await g.page.setViewportSize({ width: W, height: H });
  await g.page.waitForTimeout(300);
  assert.ok(differing(played, await stillProbe(g.page, grid())) <= 1, 'the level is where it was');
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('a phone turned sideways asks to be turned back over the held game, and goes on upright', async () => {
  const g = await openGame(browser, site.url, phone);
  assert.deepEqual(await frameInfo(g.page), { w: 1080, h: 2220, cssW: 360, cssH: 740, turn: false });
  await shot(g.page, 'phone-menu');
  // The classic tutorial, its first board.
  await tap(g.page, { x: 124, y: 352 }, 'touch');
  await g.page.waitForTimeout(600);
  await shot(g.page, 'phone-tutorial');
  const board = { x: 180, y: 424 };
  // Inside the top-left corner of each tile, clear of the tutorial's
  // pulsing arrow; frame pixels, three to a CSS pixel.
  const corners = [];
  for (const y of [321, 424, 529]) for (const x of [75, 180, 285]) corners.push([3 * (x - 35), 3 * (y - 35)]);
  const probeBoard = () => g.page.evaluate((p) => quenbo.probe(p), corners);
  const start = await probeBoard();

  await g.page.setViewportSize({ width: 740, height: 360 });
  await g.page.waitForTimeout(300);
  const turned = await frameInfo(g.page);
  assert.equal(turned.turn, true, 'the note shows');
  assert.equal(await g.page.textContent('#turn'), 'Turn your phone upright to play');
  assert.deepEqual([turned.w, turned.h], [1080, 2220], 'the frame waits for the phone upright');
  await shot(g.page, 'phone-turned');
  // Held: a swipe does nothing, nothing is drawn.
  const frames = await g.page.evaluate(() => quenbo.frames);
  await swipe(g.page, { x: 370, y: 180 }, 'R', 'touch');
  await g.page.waitForTimeout(300);
  assert.equal(await g.page.evaluate(() => quenbo.frames), frames);

  await g.page.setViewportSize({ width: 360, height: 740 });
  await g.page.waitForTimeout(300);
  assert.deepEqual(await frameInfo(g.page), { w: 1080, h: 2220, cssW: 360, cssH: 740, turn: false });
  assert.equal(differing(start, await probeBoard()), 0, 'the board as it was left');
  assert.ok(await g.page.evaluate(() => quenbo.frames) > frames, 'drawn again');
  await swipe(g.page, board, 'R', 'touch');
  await g.page.waitForTimeout(400);
  await shot(g.page, 'phone-upright-after-swipe');
  assert.ok(differing(start, await probeBoard()) >= 1, 'upright, the game goes on');
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('a phone opened sideways starts with the upright frame and fills the window when turned', async () => {
  const g = await openGame(browser, site.url, { ...phone, viewport: { width: 740, height: 360 }, wait: false });
  await g.page.waitForSelector('#turn:not([hidden])');
  const f = await frameInfo(g.page);
  assert.deepEqual([f.w, f.h], [1080, 2220]);
  await g.page.setViewportSize({ width: 360, height: 740 });
  await g.started();
  // Three device pixels to a CSS pixel: one frame pixel to each device pixel.
  assert.deepEqual(await frameInfo(g.page), { w: 1080, h: 2220, cssW: 360, cssH: 740, turn: false });
  const [classic] = await g.page.evaluate(() => quenbo.probe([[372, 960]]));
  assert.ok(classic[2] > classic[0] + 30, `classic button is blue: ${classic}`);
  await shot(g.page, 'phone-opened-sideways-then-upright');
  assert.deepEqual(g.errors, []);
  await g.close();
});

// ---- bad input ---------------------------------------------------------------

test('unreadable stored settings: an empty start, one line, the text kept', async () => {
  const g = await openGame(browser, site.url, {
    init: () => { if (!sessionStorage.getItem('seeded')) { localStorage.setItem('quenbo.settings', '{"Sounds": tru'); sessionStorage.setItem('seeded', '1'); } },
  });
  assert.deepEqual(g.errors, []);
  assert.equal(await g.page.evaluate(() => localStorage.getItem('quenbo.settings.unreadable')), '{"Sounds": tru');
  assert.equal(g.lines.filter((l) => /settings/i.test(l) && /unreadable|cannot|not parse|moved/i.test(l)).length >= 1, true,
               g.lines.join('\n'));
  // The game plays on and saves afresh over the unreadable text.
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  assert.equal((await storedSettings(g.page)).Sounds, true);
  await g.close();
});

test('storage that is disabled or full: the game plays, one line says so', async () => {
  for (const init of [
    () => { Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } }); },
    () => { Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); }; },
  ]) {
    const g = await openGame(browser, site.url, { init });
    await tap(g.page, P.classic, 'mouse');
    await g.page.waitForTimeout(500);
    for (const d of 'RR') await swipe(g.page, P.tutorialBoard, d, 'mouse');
    await g.page.waitForTimeout(300);
    assert.deepEqual(g.errors, []);
    assert.equal(g.lines.filter((l) => /local storage/i.test(l)).length, 1, g.lines.join('\n'));
    await g.close();
  }
});

// Two tabs of the page on one storage, each opened before the other's win:
// every level either tab won is in the stored progress afterwards.
test('two tabs each winning levels: every level either tab won is passed', async () => {
  const context = await browser.newContext({ viewport: { width: W, height: H }, deviceScaleFactor: 1 });
  await context.addInitScript(() => { if (!localStorage.getItem('quenbo.settings')) localStorage.setItem('quenbo.settings', '{"tutorial":true}'); });
  const errors = [];
  const lines = [];
  const openTab = async () => {
    const page = await context.newPage();
    page.on('console', (m) => { lines.push(m.text()); if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(site.url);
    await page.evaluate(() => window.quenbo.ready);
    await page.waitForTimeout(200);
    return page;
  };
  // The level select's cells in one row: the first, then one cell further.
  const cell = (n) => ({ x: P.firstCell.x + n * 119, y: P.firstCell.y });
  // A tab in the background draws no frames: the one played is in front.
  const win = async (page, n, moves, fromMenu = true) => {
    await page.bringToFront();
    if (fromMenu) {
      await tap(page, P.classic, 'mouse');
      await page.waitForTimeout(500);
    }
    await tap(page, cell(n), 'mouse');
    await page.waitForTimeout(600);
    for (const d of moves) await swipe(page, P.playBoard, d, 'mouse');
    await page.waitForTimeout(1500);
  };
  const a = await openTab();
  const b = await openTab();
  await win(a, 0, 'DLD');
  await win(b, 1, 'RUU');
  const stored = JSON.parse(await a.evaluate(() => localStorage.getItem('quenbo.settings')));
  assert.deepEqual(stored.lpass.split(',').sort(), ['0', '1'], JSON.stringify(stored));
  assert.deepEqual(stored.lpar.split(',').sort(), ['0', '1'], JSON.stringify(stored));
  // A third win in the first tab keeps the second tab's level: Enter opens
  // the next level, its back button the level select.
  await a.bringToFront();
  await a.keyboard.press('Enter');
  await a.waitForTimeout(600);
  await tap(a, { x: 45, y: 45 }, 'mouse');
  await a.waitForTimeout(600);
  await win(a, 2, 'RDDL', false);
  await shot(a, 'tab-a');
  const after = JSON.parse(await b.evaluate(() => localStorage.getItem('quenbo.settings')));
  assert.deepEqual(after.lpass.split(',').sort(), ['0', '1', '2'], JSON.stringify(after));
  assert.deepEqual(errors, []);
  await context.close();
});

// Storage that refuses the win's save: the game plays on, the store reads
// as before, and the log says what was not saved.
// Storage that refuses every save, and storage that has room for small saves
// but not for the pass: an unsaved win counts toward no offer either.
for (const refuses of ['every save', 'the pass only']) test(`a win the full storage refuses (${refuses}) is not recorded and is said so`, async () => {
  const g = await openGame(browser, site.url, {
    init: (passOnly) => {
      localStorage.setItem('quenbo.settings', '{"tutorial":true,"lpass":"5"}');
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k === 'quenbo.settings' && (!passOnly || /"lpass":\s*"5,0"/.test(v))) throw new DOMException('full', 'QuotaExceededError');
        return set.call(this, k, v);
      };
    },
    initArg: refuses === 'the pass only',
  });
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  await tap(g.page, P.firstCell, 'mouse');
  await g.page.waitForTimeout(600);
  for (const d of 'DLD') await swipe(g.page, P.playBoard, d, 'mouse');
  await g.page.waitForTimeout(1500);
  // The moves before the win were kept as they were made, and the win took that away again.
  assert.deepEqual(JSON.parse(await g.page.evaluate(() => localStorage.getItem('quenbo.settings'))),
                   { tutorial: true, lpass: '5' });
  assert.ok(g.lines.some((l) => /Could not save passed level 0/.test(l)), g.lines.join('\n'));
  assert.ok(g.lines.some((l) => /No space left on device/.test(l)), g.lines.join('\n'));
  assert.deepEqual(g.errors, []);
  await shot(g.page, `not-saved-${refuses.replace(/ /g, '-')}`);
  await g.close();
});

// The packaged data with a file's place in it, to damage it.
const packaged = () => {
  const js = readFileSync(join(buildDir, 'quenbo.js'), 'utf8');
  const data = Buffer.from(readFileSync(join(buildDir, 'quenbo.data')));
  const entry = (name) => {
    const m = js.match(new RegExp(`"filename":\\s*"([^"]*/${name})",\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)`));
    assert.ok(m, `${name} is in the package`);
    return { path: m[1], start: Number(m[2]), end: Number(m[3]) };
  };
  return { data, entry };
};

// Opens the game on damaged data and plays the tutorial's first board.
const playOn = async (data, settle) => {
  const g = await openGame(browser, site.url, { route: { 'quenbo.data': data } });
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  for (const d of 'RR') await swipe(g.page, P.tutorialBoard, d, 'mouse');
  await g.page.waitForTimeout(settle);
  return g;
};

test('a picture and a sound that do not decode: one line each, the game plays', async () => {
  const { data, entry } = packaged();
  const picture = entry('Medium/MainMenuButtonsBoard.png');
  const sound = entry('Sounds/Sshhh.ogg');
  // The picture keeps its header (its size is read from it), the rest is
  // not a picture any more; the sound is no sound at all.
  data.fill(0, picture.start + 33, picture.end);
  data.fill(0, sound.start, sound.end);
  const g = await playOn(data, 500);
  assert.deepEqual(g.errors, []);
  assert.equal(g.lines.filter((l) => l.includes(picture.path)).length, 1, g.lines.join('\n'));
  assert.equal(g.lines.filter((l) => l.includes(sound.path)).length, 1, g.lines.join('\n'));
  await g.close();
});

test('a picture whose header says 16385 x 16385 is refused undecoded, named once', async () => {
  const { data, entry } = packaged();
  const picture = entry('Medium/MainMenuButtonsBoard.png');
  // Width and height of the IHDR chunk; decoding would need a gigabyte.
  data.writeUInt32BE(16385, picture.start + 16);
  data.writeUInt32BE(16385, picture.start + 20);
  const g = await playOn(data, 300);
  assert.deepEqual(g.errors, []);
  const refused = g.lines.filter((l) => l.includes(picture.path));
  assert.equal(refused.length, 1, g.lines.join('\n'));
  assert.match(refused[0], /refusing .*: 16385x16385 pixels is larger than the 3992x4792 allowed/);
  // Left undecoded; the other pictures were decoded as ever.
  const decoded = await g.page.evaluate((path) => [Module.quenboWeb.pictureHandles.has(path),
    Module.quenboWeb.pictureHandles.has(path.replace('MainMenuButtonsBoard', 'MainMenuHeaderLogo'))], picture.path);
  assert.deepEqual(decoded, [false, true]);
  await g.close();
});

test('the first frame decodes the pictures it shows, in its own frame; the next screen its own', async () => {
  const state = () => ({ shown: [...Module.quenboWeb.pictureHandles.keys()].map((p) => p.replace('/Resources/', '')).sort(),
                         browser: Module.quenboWeb.images.size + Module.quenboWeb.pendingImages.size,
                         frames: quenbo.frames });
  // 540 px wide: the main menu's Medium pictures (the progress buttons of its
  // footer and Daily among them), decoded by the engine while it drew the
  // frame that shows them, so that frame is the first one shown.
  // Read as the first frame is shown: hooked on quenbo.ready from inside the
  // page as soon as its script has made it (long before the first frame), so
  // neither a slow round trip nor a late load event lets a second frame in
  // before the reading.
  const g = await openGame(browser, site.url, {
    wait: false,
    init: (f) => {
      const hook = () => {
        if (window.quenbo && window.quenbo.ready) window.firstFrameState = window.quenbo.ready.then(() => eval(f)());
        else setTimeout(hook, 0);
      };
      hook();
    },
    initArg: state.toString(),
  });
  await g.page.waitForFunction(() => !!window.firstFrameState);
  const first = await g.page.evaluate(() => window.firstFrameState);
  assert.deepEqual(first.shown, ['Medium/MainMenuButton.png', 'Medium/MainMenuButtonBlue.png', 'Medium/MainMenuButtonGold.png',
    'Medium/MainMenuButtonsBoard.png', 'Medium/MainMenuHeaderLogo.png', 'Medium/MainMenuHorizontaWhiteBtn.png',
    'Medium/orangeButton.png']);
  assert.equal(first.browser, 0);
  assert.equal(first.frames, 1);
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  const next = await g.page.evaluate((f) => eval(f)(), state.toString());
  assert.ok(next.shown.length > first.shown.length, next.shown.join(' '));
  assert.ok(next.shown.every((p) => p.startsWith('Medium/')), next.shown.join(' '));
  assert.equal(next.browser, 0);
  assert.deepEqual(g.errors, []);
  await g.close();
});

test('without Web Audio the game starts and plays in silence', async () => {
  const g = await openGame(browser, site.url, { init: () => { delete window.AudioContext; delete window.webkitAudioContext; } });
  assert.equal(await g.page.evaluate(() => quenbo.audioState()), 'none');
  await tap(g.page, P.classic, 'mouse');
  await g.page.waitForTimeout(500);
  for (const d of 'RR') await swipe(g.page, P.tutorialBoard, d, 'mouse');
  await g.page.waitForTimeout(1600);
  // The first board's win alert came up.
  const shown = await g.page.evaluate((p) => quenbo.probe(p), [[P.alertContinue.x, P.alertContinue.y]]);
  assert.ok(shown[0][0] > shown[0][2] + 60, `the alert's orange button: ${shown[0]}`);
  assert.deepEqual(g.errors, []);
  assert.equal(g.lines.filter((l) => /Web Audio/.test(l)).length, 1);
  await g.close();
});

// ---- the page as an app -------------------------------------------------------

registerAppTests({ test, buildDir, browser: () => browser, shot: (page, name) => shot(page, name) });

// ---- run -----------------------------------------------------------------------
// QUENBO_WEB_JOBS=N (1 to 4) runs the tests N at a time, each worker a
// process with its own server and browser: most of a test is waiting on the
// page, and a test that blocks its process (the desktop run) holds up no
// other. 1, the default, runs them one after another in this process: the
// tests are timed against the page, and a page in play keeps about two cores
// busy (its software GL and its renderer), so they run side by side only
// where that is known to hold.
// A test with no result after QUENBO_WEB_TEST_SECONDS (default 300) fails,
// so one that hangs does not hold up the run.

const limit = 1000 * (Number(process.env.QUENBO_WEB_TEST_SECONDS) || 300);

// Runs one test; what it printed comes back with its result.
async function runOne(t) {
  const started = Date.now();
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`no result after ${limit / 1000} s`)), limit);
  });
  try {
    await Promise.race([t.fn(), late]);
    return { ok: true, text: `ok    ${t.name} (${Date.now() - started} ms)` };
  } catch (e) {
    return { ok: false, text: `FAIL  ${t.name}\n${e.stack || e}` };
  } finally {
    clearTimeout(timer);
  }
}

const jobs = Math.max(1, Math.min(4, tests.length,
  Number(process.env.QUENBO_WEB_JOBS) || 1));
const worker = process.env.QUENBO_WEB_WORKER === '1';

if (worker) {
  // Asks for a test by its place in the list, runs it, answers, until told to stop.
  // A worker whose runner is gone stops with it.
  process.on('disconnect', () => process.exit(1));
  site = await serve(buildDir);
  browser = await chromium.launch(launchOptions());
  process.on('message', async (m) => {
    if (m.run === undefined) {
      await browser.close();
      site.server.close();
      process.exit(0);
    }
    process.send({ index: m.run, ...(await runOne(tests[m.run])) });
  });
  process.send({ ready: true });
} else {
  let failed = 0;
  if (jobs === 1) {
    site = await serve(buildDir);
    browser = await chromium.launch(launchOptions());
    for (const t of tests) {
      const r = await runOne(t);
      if (!r.ok) failed++;
      console.log(r.text);
    }
    await browser.close();
    site.server.close();
  } else {
    // The workers read the same list, so a test's place names it; each is
    // handed the next test when it is free, in the order of the list.
    let next = 0;
    let done = 0;
    let alive = 0;
    await new Promise((finished) => {
      const start = () => {
        ++alive;
        const child = fork(fileURLToPath(import.meta.url), process.argv.slice(2), {
          env: { ...process.env, QUENBO_WEB_WORKER: '1', QUENBO_WEB_SHOTS: shotsDir } });
        let running = null;
        let watchdog = null;
        let stuck = false;
        const handOut = () => {
          if (next < tests.length) {
            child.send({ run: (running = next++) });
            // A worker whose process is blocked cannot keep its own time.
            watchdog = setTimeout(() => { stuck = true; child.kill('SIGKILL'); }, limit + 30000);
          } else {
            running = null;
            child.send({});
          }
        };
        child.on('message', (m) => {
          if (!m.ready) {
            clearTimeout(watchdog);
            running = null;
            if (!m.ok) failed++;
            console.log(m.text);
            ++done;
          }
          handOut();
        });
        child.on('exit', (code) => {
          clearTimeout(watchdog);
          // A worker that died takes its test with it: that test failed.
          if (running !== null) {
            failed++;
            console.log(`FAIL  ${tests[running].name}\n` +
              (stuck ? `no result after ${limit / 1000} s; its worker was stopped` : `the worker running it exited (${code})`));
            running = null;
            ++done;
          }
          --alive;
          // A stopped worker is replaced while tests are left.
          if (stuck && next < tests.length) start();
          // With no worker left, the tests not handed out failed too.
          if (alive === 0 && done < tests.length) {
            for (; next < tests.length; ++next, ++done, ++failed) console.log(`FAIL  ${tests[next].name}\nno worker left to run it`);
          }
          if (done === tests.length && alive === 0) finished();
        });
      };
      for (let i = 0; i < jobs; ++i) start();
    });
  }
  console.log(failed ? `web: ${failed} of ${tests.length} failed` : `web: all ${tests.length} passed`);
  process.exit(failed ? 1 : 0);
}
