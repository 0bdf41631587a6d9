// What the browser tests share: the page's points, input by mouse or touch,
// pixel probes, and a game page with its console collected.
import { chromium } from 'playwright-core';

// The frame of the tests: 540x960 CSS pixels at a device pixel ratio of 1,
// the desktop binary's default window.
export const W = 540;
export const H = 960;

// Where the player taps in that frame (pixels, origin top left), read off
// the game's screens at this size.
export const P = {
  classic: { x: 186, y: 450 },
  gold: { x: 354, y: 450 },
  share: { x: 270, y: 574 },
  rate: { x: 270, y: 627 },
  tutorialBoard: { x: 270, y: 553 },
  alertContinue: { x: 270, y: 539 },
  firstCell: { x: 92, y: 374 },     // the level select's first level
  soundToggle: { x: 491, y: 38 },   // the play screen's header
  hint: { x: 270, y: 44 },          // the play screen's header
  levelPage: (n) => ({ x: 67 + 45 * (n - 1), y: 266 }),  // the level select's page buttons
  playBoard: { x: 270, y: 553 },
  pauseMenu: { x: 126, y: 539 },   // the pause alert's Menu
  daily: { x: 270, y: 272 },       // the main menu's Daily
  dailyClassic: { x: 145, y: 341 },  // the daily screen's Classic
};

export const launchOptions = (extra = []) => ({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // No GPU here: Chromium's software GL draws WebGL 2.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra],
});

// Probes on a 12 x 20 grid over the frame.
export function grid() {
  const out = [];
  for (let j = 0; j < 20; ++j)
    for (let i = 0; i < 12; ++i) out.push([Math.floor((i + 0.5) * W / 12), Math.floor((j + 0.5) * H / 20)]);
  return out;
}

// A patch of probes around p (the sound toggle's icon).
export function patch(p, r = 16, step = 4) {
  const out = [];
  for (let y = p.y - r; y <= p.y + r; y += step) for (let x = p.x - r; x <= p.x + r; x += step) out.push([x, y]);
  return out;
}

// How many probes differ by more than a small tolerance in a colour channel.
export function differing(a, b) {
  if (a.length !== b.length || !a.length) return 1 << 20;
  let n = 0;
  for (let i = 0; i < a.length; ++i)
    if ([0, 1, 2].some((c) => Math.abs(a[i][c] - b[i][c]) > 12)) ++n;
  return n;
}

// Pixels of a PNG at the points, decoded by the page's browser.
export async function pngProbes(page, png, points) {
  return page.evaluate(async ([b64, pts]) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    return pts.map(([x, y]) => Array.from(ctx.getImageData(x, y, 1, 1).data));
  }, [png.toString('base64'), points]);
}

// A new page (its own storage) with the game's first frame drawn.
// options: touch (a touch screen), init (a script run before the page's
// own), route ({ file: Buffer } answers instead of the server's).
// viewport and dpr (default the tests' frame at 1), before (the address of
// a page opened first, so the game has one to go back to; answered here with
// a small page that names its icon, else the browser asks the server for a
// favicon.ico it does not have and logs the 404), wait (false: do not wait for
// the first frame, which a phone held sideways does not draw).
export async function openGame(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: options.viewport || { width: W, height: H },
                                             deviceScaleFactor: options.dpr || 1, hasTouch: !!options.touch,
                                             isMobile: !!options.mobile,
                                             serviceWorkers: options.serviceWorkers || 'allow' });
  if (options.init) await context.addInitScript(options.init, options.initArg);
  for (const [file, body] of Object.entries(options.route || {}))
    await context.route(`**/${file}`, (r) => r.fulfill({ status: 200, body, contentType: 'application/octet-stream' }));
  const page = await context.newPage();
  const g = { page, context, errors: [], lines: [] };
  page.on('console', (m) => {
    g.lines.push(m.text());
    if (m.type() === 'error') g.errors.push(m.text());
  });
  page.on('pageerror', (e) => g.errors.push(String(e)));
  const started = async () => {
    await page.evaluate(() => window.quenbo.ready);
    // The first frame puts the menu on stage; a finger comes after.
    await page.waitForTimeout(200);
  };
  if (options.before) {
    await context.route(options.before, (r) => r.fulfill({
      status: 200, contentType: 'text/html',
      body: '<!doctype html><title>before</title><link rel="icon" type="image/png" href="icon.png">' }));
    await page.goto(options.before);
  }
  await page.goto(url);
  if (options.wait !== false) await started();
  g.started = started;
  g.reload = async () => { g.lines.length = 0; await page.reload(); await started(); };
  g.close = () => context.close();
  return g;
}

export async function tap(page, p, input) {
  if (input === 'touch') await page.touchscreen.tap(p.x, p.y);
  else await page.mouse.click(p.x, p.y);
  await page.waitForTimeout(50);
}

// Down at p, six moves of a fifth of the width, a frame apart, up; then
// time for the move to end.
export async function swipe(page, p, dir, input) {
  const d = 0.2 * W;
  const [dx, dy] = { R: [d, 0], L: [-d, 0], U: [0, -d], D: [0, d] }[dir];
  if (input === 'touch') {
    const cdp = await page.context().newCDPSession(page);
    const at = (t) => [{ x: p.x + dx * t, y: p.y + dy * t }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    for (let i = 1; i <= 6; ++i) {
      await page.waitForTimeout(16);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / 6) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  } else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    for (let i = 1; i <= 6; ++i) {
      await page.waitForTimeout(16);
      await page.mouse.move(p.x + (dx * i) / 6, p.y + (dy * i) / 6);
    }
    await page.mouse.up();
  }
  await page.waitForTimeout(150);
}

export { chromium };
