// Figures of the web build in headless Chromium (software GL, no GPU):
// bytes to the first frame, navigation to the first frame (beside the floor
// page, floor.html here: the same files fetched, one WebGL frame; and when
// each stage of the start ended), and the time the
// engine's frame takes on a 5x5 play screen while moves animate, and a
// frame that works out a hint.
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
// In turn, game and floor, so a drifting machine weighs on both alike.
for (let i = 0; i < Number(runs); ++i) {
  const before = site.stats.bytesSent;
  const g = await openGame(browser, site.url);
  loads.push({ bytes: site.stats.bytesSent - before, ms: await g.page.evaluate(() => quenbo.firstFrameAt),
               marks: await g.page.evaluate(() => quenbo.startMarks) });
  await g.close();
  const f = await openGame(browser, site.url + 'floor.html');
  floors.push(await f.page.evaluate(() => quenbo.firstFrameAt));
  await f.close();
}
console.log(`bytes to the first frame: ${median(loads.map((l) => l.bytes))}`);
const game = median(loads.map((l) => l.ms)), floor = median(floors);
console.log(`navigation to the first frame: median ${game.toFixed(0)} ms of ${runs} loads; the floor page ${
  floor.toFixed(0)} ms; ratio ${(game / floor).toFixed(2)}`);
// Where the load's time goes: the median time at which each stage ended.
const stages = ['script', 'webgl', 'runtime', 'launch', 'launched'];
console.log(`  stages (median ms after navigation): ${stages.map((k) =>
  `${k} ${median(loads.map((l) => l.marks[k])).toFixed(0)}`).join(', ')}, first frame ${game.toFixed(0)}`);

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
// The page has no worker thread: a hint's search runs inside the frame that
// takes the key. The longest frame after each H, from positions along the way.
const hintFrames = [];
for (const d of 'DRRDDDLL') {
  await g.page.evaluate(() => { quenbo.frameTimes.length = 0; });
  await g.page.keyboard.press('h');
  await g.page.waitForTimeout(300);
  hintFrames.push(Math.max(...await g.page.evaluate(() => quenbo.frameTimes.slice())));
  await swipe(g.page, P.playBoard, d, 'mouse');
  await g.page.waitForTimeout(150);
}
console.log(`a frame that works out a hint (5x5, ${hintFrames.length} positions): median ${
  median(hintFrames).toFixed(3)} ms, worst ${Math.max(...hintFrames).toFixed(3)} ms`);
await g.close();
await browser.close();
site.server.close();
