// Figures of the web build in headless Chromium (software GL, no GPU):
// bytes on the wire and navigation to the first frame on a first and on a
// repeat visit, served as tests/web/server.mjs serves it, beside the floor
// page (floor.html here: the same files fetched, one WebGL frame), when each
// stage of the start ended, the time the engine's frame takes on a 5x5 play
// screen while moves animate, and the longest frame while a hint is worked
// out (in the page's worker).
//   node tests/web/figures.mjs BUILD_DIR [RUNS]
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from './server.mjs';
import { P, launchOptions, openGame, swipe, tap, chromium } from './support.mjs';

const [buildDir = 'build/web', runs = '5'] = process.argv.slice(2);
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

copyFileSync(new URL('./floor.html', import.meta.url), join(buildDir, 'floor.html'));
const site = await serve(buildDir);
const browser = await chromium.launch(launchOptions());
const loads = [], floors = [];
const repeats = [];
// In turn, game and floor, so a drifting machine weighs on both alike.
for (let i = 0; i < Number(runs); ++i) {
  // A first visit: a new profile, nothing cached. Bytes on the wire
  // (headers included) until the first frame, then until the service worker
  // has kept the build (it revalidates what the page just fetched).
  const before = site.stats.wireBytes();
  const g = await openGame(browser, site.url);
  const first = site.stats.wireBytes() - before;
  const ms = await g.page.evaluate(() => quenbo.firstFrameAt);
  const marks = await g.page.evaluate(() => quenbo.startMarks);
  await g.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true }));
    }
  });
  // The page registers its worker after the first frame: what came before
  // the worker's script is what the first frame needed.
  const sw = site.stats.log.find((l) => l.path === '/sw.js' && l.wireBefore >= before);
  loads.push({ bytes: sw ? sw.wireBefore - before : first, kept: site.stats.wireBytes() - before, ms, marks });
  // A repeat visit: a new tab of the same profile, started by its worker.
  await g.page.close();
  const logFrom = site.stats.log.length;
  const again = site.stats.wireBytes();
  const page = await g.context.newPage();
  await page.goto(site.url);
  await page.evaluate(() => window.quenbo.ready);
  await page.waitForTimeout(5000);  // the browser's own look for a new worker
  repeats.push({ bytes: site.stats.wireBytes() - again, ms: await page.evaluate(() => quenbo.firstFrameAt),
                 asked: site.stats.log.slice(logFrom).map((l) => `${l.path} ${l.status}`) });
  await g.close();
  const f = await openGame(browser, site.url + 'floor.html');
  floors.push(await f.page.evaluate(() => quenbo.firstFrameAt));
  await f.close();
}
console.log(`first visit, bytes on the wire to the first frame: median ${median(loads.map((l) => l.bytes))} ` +
            `(${median(loads.map((l) => l.kept))} once the service worker has kept the build)`);
const game = median(loads.map((l) => l.ms)), floor = median(floors);
console.log(`first visit, navigation to the first frame: median ${game.toFixed(0)} ms of ${runs} loads; the floor page ${
  floor.toFixed(0)} ms; ratio ${(game / floor).toFixed(2)}`);
// Where the load's time goes: the median time at which each stage ended.
const stages = ['script', 'webgl', 'runtime', 'launch', 'launched'];
console.log(`  stages (median ms after navigation): ${stages.map((k) =>
  `${k} ${median(loads.map((l) => l.marks[k])).toFixed(0)}`).join(', ')}, first frame ${game.toFixed(0)}`);
console.log(`repeat visit, bytes on the wire: median ${median(repeats.map((l) => l.bytes))}; asked for: ${
  [...new Set(repeats.flatMap((r) => r.asked))].join(', ') || 'nothing'}`);
console.log(`repeat visit, navigation to the first frame: median ${median(repeats.map((l) => l.ms)).toFixed(0)} ms`);

// Level 97 of the classic set is the first 5x5 board: the 16 levels of
// page 7 are open once the 96 before are passed.
const passed = Array.from({ length: 96 }, (_, i) => i).join(',');
const g = await openGame(browser, site.url, {
  init: (lpass) => localStorage.setItem('quenbo.settings', JSON.stringify({ tutorial: true, lpass })),
  initArg: passed,
});
await tap(g.page, P.classic, 'mouse');
await g.page.waitForTimeout(500);
await tap(g.page, P.levelPage(7), 'mouse');
await g.page.waitForTimeout(500);
await tap(g.page, P.firstCell, 'mouse');
await g.page.waitForTimeout(800);
if (process.env.SHOT) await g.page.screenshot({ path: process.env.SHOT });
await g.page.evaluate(() => { quenbo.frameTimes.length = 0; });
for (const d of 'UUULDLULLDRRDDDLL'.slice(0, 12)) {
  await swipe(g.page, P.playBoard, d, 'mouse');
  await g.page.waitForTimeout(150);
}
const times = await g.page.evaluate(() => quenbo.frameTimes.slice());
console.log(`5x5 play screen while moves animate: median frame ${median(times).toFixed(3)} ms over ${times.length} drawn frames`);
// The frame above is the engine's work and the draw calls handed to WebGL;
// the rasterizing happens later in the browser's compositor. Drawing the
// board again and reading a pixel back waits for it too.
const synced = await g.page.evaluate(() => {
  const t = [];
  for (let i = 0; i < 60; ++i) { const t0 = performance.now(); quenbo.probe([[0, 0]]); t.push(performance.now() - t0); }
  return t;
});
console.log(`the same board drawn and read back (software GL): median ${median(synced).toFixed(3)} ms`);
// A hint is worked out in the page's worker, which the first H starts; the
// frames go on meanwhile. The longest frame after each H, from positions
// along the way.
const hintFrames = [];
for (const d of 'DRRDDDLL') {
  await g.page.evaluate(() => { quenbo.frameTimes.length = 0; });
  await g.page.keyboard.press('h');
  await g.page.waitForTimeout(300);
  hintFrames.push(Math.max(...await g.page.evaluate(() => quenbo.frameTimes.slice())));
  await swipe(g.page, P.playBoard, d, 'mouse');
  await g.page.waitForTimeout(150);
}
console.log(`the longest frame while a hint is worked out (5x5, ${hintFrames.length} positions): median ${
  median(hintFrames).toFixed(3)} ms, worst ${Math.max(...hintFrames).toFixed(3)} ms (worker ${
  site.stats.requests.includes('/quenbo_worker.js') ? 'loaded' : 'never loaded'})`);
await g.close();
await browser.close();
site.server.close();
