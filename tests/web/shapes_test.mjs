// The browser page on a tablet held sideways (touch) and in a landscape desktop window (mouse):
// the bot wins level 0, every button of the win panel lies on the canvas, inside the window, and
// the level cards are reached from it. BB_WEB_SHAPES=all tries every shape the game is laid out
// for (the phones and the tablet held upright as well). Screenshots go to docs/screenshots/web/.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, root, serve, toPage, waitForState } from './browser.mjs';

const webDir = process.env.BB_WEB_DIR || path.join(root, 'build/web');
const shots = process.env.BB_WEB_SHOTS || path.join(root, 'docs/screenshots/web');

const SHAPES = [
  { name: 'phone-360x640', width: 360, height: 640, scale: 2, touch: true, always: false },
  { name: 'phone-393x851', width: 393, height: 851, scale: 2.75, touch: true, always: false },
  { name: 'phone-412x915', width: 412, height: 915, scale: 2.625, touch: true, always: false },
  { name: 'tablet-768x1024', width: 768, height: 1024, scale: 2, touch: true, always: false },
  { name: 'tablet-1024x768', width: 1024, height: 768, scale: 2, touch: true, always: true },
  { name: 'desktop-1280x720', width: 1280, height: 720, scale: 1, touch: false, always: true },
  { name: 'desktop-1920x1080', width: 1920, height: 1080, scale: 1, touch: false, always: false },
];
const tried = SHAPES.filter((s) => s.always || process.env.BB_WEB_SHAPES === 'all');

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

function button(s, suffix) {
  return (s.buttons || []).find((b) => b.path.endsWith(suffix));
}

describe('the browser page on every screen shape', () => {
  for (const shape of tried) {
    it(`wins level 0 and goes on from the win panel on ${shape.name}`, async () => {
      const context = await chrome.browser.newContext({
        viewport: { width: shape.width, height: shape.height },
        deviceScaleFactor: shape.scale, hasTouch: shape.touch, isMobile: shape.touch,
      });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(`${server.url}?level=0&autoplay=1&seed=1`);
      await page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
      const won = await waitForState(page, (t) => t.scene === 'BuildScene' && t.won && button(t, 'WinPanel/LevelsButton'),
        'the win panel', 120000);
      await page.waitForTimeout(1500);  // the stars and the score come in
      await page.screenshot({ path: path.join(shots, `shape-${shape.name}-won.png`) });

      // The canvas fills the window, and each of the panel's buttons lies on it.
      const box = await page.locator('#canvas').boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= shape.width + 1 && box.y + box.height <= shape.height + 1,
        `the canvas ${JSON.stringify(box)} leaves the window`);
      assert.ok(box.width * box.height >= 0.85 * shape.width * shape.height, `the canvas ${JSON.stringify(box)} is small`);
      const panel = won.buttons.filter((b) => b.path.includes('/WinPanel/'));
      assert.ok(panel.length >= 4, `the win panel's buttons: ${panel.map((b) => b.path)}`);
      for (const b of panel) {
        const at = await toPage(page, won, b);
        const w = (b.width / won.canvas.width) * box.width;
        const h = (b.height / won.canvas.height) * box.height;
        assert.ok(at.x - w / 2 >= box.x - 1 && at.x + w / 2 <= box.x + box.width + 1 &&
          at.y - h / 2 >= box.y - 1 && at.y + h / 2 <= box.y + box.height + 1, `${b.path} is off the canvas`);
        assert.ok(Math.min(w, h) >= 44, `${b.path} is ${w.toFixed(0)} x ${h.toFixed(0)} CSS pixels`);
      }

      // Levels leads to the cards, with the next level open.
      const levels = await toPage(page, won, button(won, 'WinPanel/LevelsButton'));
      if (shape.touch) await page.touchscreen.tap(levels.x, levels.y);
      else await page.mouse.click(levels.x, levels.y);
      const cards = await waitForState(page, (t) => t.scene === 'LevelSelect' && button(t, '/Card1'), 'the level cards');
      await page.waitForTimeout(500);
      await page.screenshot({ path: path.join(shots, `shape-${shape.name}-cards.png`) });
      for (const b of cards.buttons) {
        const at = await toPage(page, cards, b);
        assert.ok(at.x >= box.x && at.x <= box.x + box.width && at.y >= box.y && at.y <= box.y + box.height,
          `${b.path} is off the canvas`);
      }
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
