// The browser page on a phone: load it, tap through to level 0, steer the farmer to the eggs with
// the joystick under the thumb, win, reload and find the progress kept; one finger at a time;
// the page hidden; the loading line; a mouse and a resized window on a desktop; quitting; and the
// message a browser without WebGL2 gets.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, phone, root, serve, state, toPage, waitForState } from './browser.mjs';

const webDir = process.env.BB_WEB_DIR || path.join(root, 'build/web');
const shots = process.env.BB_WEB_SHOTS || path.join(root, 'docs/screenshots/web');

let server;
let chrome;
before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `${webDir} holds no build: run scripts/build-web`);
  fs.mkdirSync(shots, { recursive: true });
  server = await serve(webDir);
  chrome = await launch();
});
after(async () => {
  if (chrome) await chrome.close();
  if (server) await server.close();
});

// Console errors of the page fail the test that made them.
function watch(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return errors;
}

function button(s, suffix) {
  return (s.buttons || []).find((b) => b.path.endsWith(suffix));
}

async function tap(page, suffix, scene) {
  const s = await waitForState(page, (t) => t.scene === scene && button(t, suffix), `${suffix} in ${scene}`);
  const at = await toPage(page, s, button(s, suffix));
  await page.touchscreen.tap(at.x, at.y);
}

// One finger held on the screen, moved by CDP touch events (all fingers down in every event).
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  async send(type, points = this.down) {
    const touchPoints = [...points].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 8, radiusY: 8, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async start(id, p) { this.down.set(id, p); await this.send('touchStart'); }
  async move(id, p) { this.down.set(id, p); await this.send('touchMove'); }
  // A finger lifts, the others stay down (CDP ends the touches a touchEnd lists).
  async end(id) {
    const lifted = new Map([[id, this.down.get(id)]]);
    this.down.delete(id);
    await this.send('touchEnd', lifted);
  }
}

function nearest(from, points) {
  let best = null;
  for (const p of points) if (!best || Math.hypot(p.x - from.x, p.y - from.y) < Math.hypot(best.x - from.x, best.y - from.y)) best = p;
  return best;
}

async function openPage(context, query = '') {
  const page = await context.newPage();
  const errors = watch(page);
  await page.goto(server.url + query);
  await page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
  return { page, errors };
}

describe('the browser page on a phone', () => {
  it('plays level 0 with touch and keeps the progress over a reload', async () => {
    const context = await phone(chrome.browser);
    const { page, errors } = await openPage(context);
    const cdp = await context.newCDPSession(page);

    let s = await waitForState(page, (t) => t.scene === 'MainLevel', 'the main menu');
    // The canvas fills the phone's screen at its pixel density.
    assert.equal(s.canvas.pixelRatio, 2.75);
    const box = await page.locator('#canvas').boundingBox();
    assert.deepEqual([box.width, box.height], [393, 851]);
    assert.equal(s.canvas.width, Math.round(393 * 2.75));
    assert.equal(s.canvas.height, Math.round(851 * 2.75));
    assert.deepEqual([s.screen.width, s.screen.height], [s.canvas.width, s.canvas.height]);
    assert.equal(await page.locator('#cover').evaluate((e) => getComputedStyle(e).opacity === '0' || e.classList.contains('gone')), true);
    await page.waitForTimeout(1500);  // the menu fades in
    await page.screenshot({ path: path.join(shots, 'menu.png') });

    await tap(page, 'Spring/PlayButton', 'MainLevel');
    // The first touch lets the game's sound play.
    s = await waitForState(page, (t) => t.audio.length > 0 && t.audio.every((a) => a === 'running'), 'sound running after the first tap');
    await tap(page, '/Card0', 'LevelSelect');
    await tap(page, 'StartPanel/StartButton', 'BuildScene');
    s = await waitForState(page, (t) => t.started === true && t.farmer, 'the level started');
    assert.equal(s.level, 0);
    assert.equal(s.eggs.counted, 0);
    const coinsBefore = s.coins;

    // The thumb goes down in the lower half and steers toward the nearest egg, then the portal.
    const anchor = { x: 196, y: 640 };
    const reach = 60;
    const fingers = new Fingers(cdp);
    await fingers.start(1, anchor);
    let firstEggAt = null;
    const until = Date.now() + 120000;
    while (Date.now() < until) {
      s = await state(page);
      if (s.won || s.lost) break;
      if (s.eggs.counted > 0 && firstEggAt === null) {
        firstEggAt = Date.now();
        await page.screenshot({ path: path.join(shots, 'play-steering.png') });
      }
      const target = s.eggs.left > 0 ? nearest(s.farmer, s.eggsOnScreen) : s.portal;
      if (s.farmer && target) {
        const dx = target.x - s.farmer.x;
        const dy = target.y - s.farmer.y;  // up on the screen is +y in the game
        const d = Math.hypot(dx, dy) || 1;
        await fingers.move(1, { x: anchor.x + (reach * dx) / d, y: anchor.y - (reach * dy) / d });
      }
      await page.waitForTimeout(80);
    }
    await fingers.end(1);
    assert.ok(firstEggAt !== null, `no egg counted: ${JSON.stringify(s.eggs)}`);
    assert.equal(s.won, true, `the level was not won: ${JSON.stringify({ eggs: s.eggs, lost: s.lost })}`);
    assert.equal(s.eggs.counted, s.eggs.total);
    s = await waitForState(page, (t) => t.stars[0] >= 2 && t.coins > coinsBefore, 'the win stored');
    await page.waitForTimeout(1500);  // the win panel counts up
    await page.screenshot({ path: path.join(shots, 'play-won.png') });
    // Dragging neither scrolled nor zoomed the page.
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);

    // On to the level cards, then the page is loaded again: the game starts again at its main
    // menu, and the level cards show the stars, the coins and the next level open.
    await tap(page, 'WinPanel/LevelsButton', 'BuildScene');
    await waitForState(page, (t) => t.scene === 'LevelSelect', 'the level cards');
    const saved = await waitForState(page, (t) => !t.saving.running && !t.saving.pending && t.saving.done > 0, 'the progress saved');
    assert.equal(saved.saving.failed, 0);
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
    // The game opens on its main menu again, with the stars and coins kept.
    s = await waitForState(page, (t) => t.scene === 'MainLevel', 'the main menu after the reload');
    assert.equal(s.stars[0], saved.stars[0]);
    assert.equal(s.coins, saved.coins);
    await tap(page, 'Spring/PlayButton', 'MainLevel');
    s = await waitForState(page, (t) => t.scene === 'LevelSelect' && button(t, '/Card1'), 'the level cards after the reload');
    assert.equal(s.stars[0], saved.stars[0]);
    assert.equal(s.coins, saved.coins);
    assert.equal(s.highestLevel, 1);
    assert.ok(button(s, '/Card1'), 'the second level is not open after the reload');
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(shots, 'level-cards-after-reload.png') });
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('follows the first finger only, lets go and falls silent when the page is hidden, comes back on the pause panel and sounds again on the next touch', async () => {
    const context = await phone(chrome.browser);
    const { page, errors } = await openPage(context, '?level=0');
    const cdp = await context.newCDPSession(page);
    await tap(page, 'StartPanel/StartButton', 'BuildScene');
    await waitForState(page, (t) => t.started === true, 'the level started');
    const fingers = new Fingers(cdp);
    await fingers.start(1, { x: 150, y: 650 });
    await fingers.move(1, { x: 230, y: 650 });
    await waitForState(page, (t) => t.joystick.x > 0.5, 'the stick pushed right');
    // A second thumb lands and drags left: the stick stays right.
    await fingers.start(2, { x: 300, y: 400 });
    await fingers.move(2, { x: 200, y: 400 });
    await page.waitForTimeout(300);
    let s = await state(page);
    assert.ok(s.joystick.x > 0.5, `the second finger moved the stick: ${JSON.stringify(s.joystick)}`);
    // The first lifts: the stick lets go, and the other finger, still down, is not picked up.
    await fingers.end(1);
    await fingers.move(2, { x: 120, y: 420 });
    await waitForState(page, (t) => t.joystick.x === 0 && t.joystick.y === 0, 'the stick released');
    await fingers.end(2);

    // Held when the page is hidden (another app comes up): the stick is let go.
    await fingers.start(3, { x: 150, y: 650 });
    await fingers.move(3, { x: 150, y: 560 });
    await waitForState(page, (t) => t.joystick.y > 0.5, 'the stick pushed up');
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    s = await waitForState(page, (t) => t.canvas.hidden === true && t.audio.every((a) => a === 'suspended'), 'the page seen hidden, and silent');
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitForState(page, (t) => t.canvas.hidden === false && t.joystick.x === 0 && t.joystick.y === 0, 'the stick let go after the page was hidden');
    // Back on the screen: the level waits on the pause panel, and the sound waits for the
    // player's next touch (here the held finger lifting); Resume plays on.
    s = await waitForState(page, (t) => button(t, 'PausePanel/Card/ResumeButton') && t.timeScale === 0, 'the pause panel on return');
    await page.waitForTimeout(300);
    assert.ok((await state(page)).audio.every((a) => a === 'suspended'), 'the sound came back before a touch');
    await page.screenshot({ path: path.join(shots, 'pause-on-return.png') });
    await fingers.end(3);
    await waitForState(page, (t) => t.audio.length > 0 && t.audio.every((a) => a === 'running'), 'the sound back on the next touch');
    await tap(page, 'PausePanel/Card/ResumeButton', 'BuildScene');
    await waitForState(page, (t) => t.timeScale === 1 && !button(t, 'PausePanel/Card/ResumeButton'), 'the level playing again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('shows a loading line while the game downloads', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    // About 1 MB/s: the compressed download takes a second or two.
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1e6, uploadThroughput: 1e6 });
    await page.goto(server.url);
    await page.waitForFunction(() => /Loading the farm… \d+\.\d \/ \d+\.\d MB/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    const width = await page.locator('#bar > div').evaluate((e) => parseFloat(e.style.width));
    assert.ok(width > 0 && width < 100, `the bar is at ${width}%`);
    await page.screenshot({ path: path.join(shots, 'loading.png') });
    await page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('cover')).opacity === '0', null, { timeout: 5000 });
    await context.close();
  });

  it('plays with a mouse and keys on a desktop, and follows the window when it is resized', async () => {
    const context = await chrome.browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const { page, errors } = await openPage(context);
    let s = await waitForState(page, (t) => t.scene === 'MainLevel' && button(t, 'Spring/PlayButton'), 'the main menu');
    assert.deepEqual([s.canvas.width, s.canvas.height, s.canvas.pixelRatio], [540, 960, 1]);
    await page.setViewportSize({ width: 600, height: 1000 });
    s = await waitForState(page, (t) => t.canvas.width === 600 && t.canvas.height === 1000, 'the canvas resized');
    assert.deepEqual([s.screen.width, s.screen.height], [600, 1000]);
    // The button moved with the layout: a click where the game now puts it is a press.
    const s2 = await waitForState(page, (t) => button(t, 'Spring/PlayButton'), 'the play button');
    const at = await toPage(page, s2, button(s2, 'Spring/PlayButton'));
    await page.mouse.click(at.x, at.y);
    await waitForState(page, (t) => t.scene === 'LevelSelect', 'the level cards after a click');
    // Into level 0 with clicks, then the arrow keys steer (and do not scroll the page).
    for (const [suffix, scene] of [['/Card0', 'LevelSelect'], ['StartPanel/StartButton', 'BuildScene']]) {
      const t = await waitForState(page, (x) => x.scene === scene && button(x, suffix), `${suffix} in ${scene}`);
      const p = await toPage(page, t, button(t, suffix));
      await page.mouse.click(p.x, p.y);
    }
    await waitForState(page, (t) => t.started === true, 'the level started by a click');
    await page.keyboard.down('ArrowUp');
    await waitForState(page, (t) => t.joystick.y > 0.5, 'the up arrow steering');
    await page.keyboard.up('ArrowUp');
    await waitForState(page, (t) => t.joystick.y === 0, 'the stick back after the key');
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('says goodbye when the player quits, and comes back on a tap', async () => {
    const context = await phone(chrome.browser);
    const { page, errors } = await openPage(context);
    await tap(page, 'QuitMenuButton', 'MainLevel');
    await tap(page, '/QuitButton', 'MainLevel');
    await page.waitForFunction(() => /See you on the farm/.test(document.getElementById('status').textContent), null, { timeout: 10000 });
    assert.equal(await page.locator('#cover').isVisible(), true);
    await Promise.all([page.waitForEvent('load'), page.locator('#action').tap()]);
    await page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
    await waitForState(page, (t) => t.scene === 'MainLevel', 'the main menu again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('tells a browser without WebGL2 what it needs', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    await page.addInitScript(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    const requested = [];
    page.on('request', (r) => requested.push(r.url()));
    await page.goto(server.url);
    await page.waitForTimeout(500);
    const text = await page.locator('#status').textContent();
    assert.match(text, /WebGL2/);
    assert.equal(await page.locator('#cover').isVisible(), true);
    assert.ok(!requested.some((u) => /(\.wasm|\.data|brambleby\.[0-9a-f]+\.js|content\.[0-9a-f]+\.js)$/.test(u)), 'the game was downloaded anyway');
    await page.screenshot({ path: path.join(shots, 'no-webgl2.png') });
    await context.close();
  });
});
