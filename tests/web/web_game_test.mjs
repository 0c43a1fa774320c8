// The page as a web game: its files sent compressed and kept by name, the manifest and icons for
// a home screen, offline play after a first visit and a new version on the next, storage the
// browser refuses told to the player, two tabs that never lose coins, the screen kept on and the
// buzzes of a level, and the world's resolution following the frame rate on a dense screen.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launch, phone, root, serve, waitForState } from './browser.mjs';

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

const firstFrame = (page) => page.waitForFunction(() => performance.getEntriesByName('bb-first-frame').length > 0, null, { timeout: 60000 });
const button = (s, suffix) => (s.buttons || []).find((b) => b.path.endsWith(suffix));

// Everything the console says, by kind.
function listen(page) {
  const said = [];
  page.on('console', (m) => said.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => said.push({ type: 'error', text: String(e) }));
  return said;
}

// The files the page names in its table (hashed names and sizes).
async function fileTable(page) {
  return page.evaluate(async () => {
    const html = await (await fetch('./', { cache: 'no-store' })).text();
    return JSON.parse(/var FILES = (\{.*?\});/.exec(html)[1]);
  });
}

describe('the page as a web game', () => {
  it('sends its files compressed by the browser\'s encodings and lets the hashed ones be kept for good', async () => {
    const res = await fetch(server.url, { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(res.headers.get('cache-control'), 'no-cache');
    const html = await res.text();
    const table = JSON.parse(/var FILES = (\{.*?\});/.exec(html)[1]);
    for (const [name, { url, size }] of Object.entries(table)) {
      assert.match(url, /\.[0-9a-f]{10}\.[a-z]+$/, `${name} has no hash in its name`);
      for (const [accept, expected] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', null], ['br;q=0, gzip', 'gzip']]) {
        // node's fetch decodes what it is sent: the body must come back whole either way.
        const r = await fetch(server.url + url, { headers: { 'Accept-Encoding': accept } });
        assert.equal(r.status, 200, url);
        assert.match(r.headers.get('cache-control'), /max-age=31536000, immutable/, url);
        const body = Buffer.from(await r.arrayBuffer());
        assert.equal(body.length, size, `${url} as ${accept}`);
        if (!/\.png$/.test(url)) assert.equal(r.headers.get('content-encoding'), expected, `${url} as ${accept}`);
      }
    }
    assert.equal((await fetch(server.url + 'brambleby.wasm')).status, 404);  // no unhashed copies
    const wasm = await fetch(server.url + table['brambleby.wasm'].url);
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');  // compiled as it streams
    // Unchanged, the page is answered 304.
    const again = await fetch(server.url, { headers: { 'Accept-Encoding': 'br, gzip', 'If-None-Match': res.headers.get('etag') } });
    assert.equal(again.status, 304);
  });

  it('has a manifest and icons a home screen takes', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    await page.goto(server.url);
    const href = await page.locator('link[rel=manifest]').getAttribute('href');
    const manifest = await (await fetch(new URL(href, server.url))).json();
    assert.equal(manifest.name, 'Brambleby');
    assert.ok(manifest.short_name && manifest.short_name.length <= 12);
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
    assert.equal(manifest.orientation, 'portrait');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    assert.equal(new URL(manifest.start_url, new URL(href, server.url)).href, server.url);
    const seen = new Set();
    for (const icon of manifest.icons) {
      const bytes = Buffer.from(await (await fetch(new URL(icon.src, new URL(href, server.url)))).arrayBuffer());
      // A PNG whose header says the size the manifest claims, with an alpha or colour channel.
      assert.equal(bytes.subarray(1, 4).toString(), 'PNG', icon.src);
      const [w, h] = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      seen.add(`${icon.sizes} ${icon.purpose || 'any'}`);
      if (icon.purpose === 'maskable') {
        // Full-bleed: the corners, which a round mask cuts, are painted, not empty.
        const corner = await page.evaluate(async (src) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          return Array.from(g.getImageData(2, 2, 1, 1).data);
        }, new URL(icon.src, new URL(href, server.url)).href);
        assert.equal(corner[3], 255, 'the maskable icon has an empty corner');
      }
    }
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(seen.has(want), `no ${want} icon`);
    await context.close();
  });

  it('plays offline after the first visit, and takes a new version on the next one', async () => {
    // A server of its own, on a copy of the page that can be changed and stopped.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bb-offline-'));
    fs.cpSync(webDir, dir, { recursive: true });
    let own = await serve(dir);
    const context = await phone(chrome.browser);
    try {
      const page = await context.newPage();
      const said = listen(page);
      await page.goto(own.url);
      await firstFrame(page);
      await waitForState(page, (t) => t.scene === 'MainLevel', 'the main menu');
      const table = await fileTable(page);
      // The worker takes over and keeps every file.
      await page.waitForFunction(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        if (!reg || !reg.active) return false;
        const names = await caches.keys();
        if (names.length !== 1) return false;
        return (await (await caches.open(names[0])).keys()).length;
      }, null, { timeout: 30000, polling: 200 });
      const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => new URL(r.url).pathname));
      for (const { url } of Object.values(table)) assert.ok(kept.includes('/' + url), `${url} is not kept`);

      await own.close();  // the server is gone
      await page.reload();
      await firstFrame(page);
      const s = await waitForState(page, (t) => t.scene === 'MainLevel' && button(t, 'Spring/PlayButton'), 'the main menu offline');
      await page.waitForTimeout(1200);
      await page.screenshot({ path: path.join(shots, 'offline-reload.png') });
      assert.ok(s.canvas.width > 0);

      // Back with a new page: the next visit shows it.
      const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
      fs.writeFileSync(path.join(dir, 'index.html'), html.replace('<title>', '<meta name="bb-version" content="next">\n<title>'));
      for (const ext of ['.br', '.gz']) fs.rmSync(path.join(dir, 'index.html' + ext), { force: true });
      own = await serve(dir, { port: own.port });
      await page.reload();
      await firstFrame(page);
      assert.equal(await page.locator('meta[name=bb-version]').count(), 1, 'the new page was not taken');

      // The console carries warnings and errors only, as plain text.
      for (const line of said) {
        assert.ok(['warning', 'error'].includes(line.type), `the console said (${line.type}) ${line.text}`);
        assert.doesNotMatch(line.text, /<\/?[a-z]+(=[^>]*)?>/i, 'markup in the console');
      }
      assert.deepEqual(said.filter((l) => l.type === 'error'), []);
    } finally {
      await context.close();
      await own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('tells the player when the browser keeps no saved games, and plays on', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    await page.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); });
    await page.goto(server.url);
    await firstFrame(page);
    await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 10000 });
    assert.match(await page.locator('#notice').textContent(), /keeps no saved games/);
    let s = await waitForState(page, (t) => t.scene === 'MainLevel' && button(t, 'Spring/PlayButton'), 'the main menu without IndexedDB');
    assert.equal(s.saving.kept, false);
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(shots, 'storage-none.png') });
    const box = await page.locator('#canvas').boundingBox();
    const b = button(s, 'Spring/PlayButton');
    await page.touchscreen.tap(box.x + b.x * box.width / s.canvas.width, box.y + (s.canvas.height - b.y) * box.height / s.canvas.height);
    s = await waitForState(page, (t) => t.scene === 'LevelSelect', 'the level cards without IndexedDB');
    await context.close();
  });

  it('tells once that progress cannot be saved when the browser refuses to write', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    const said = listen(page);
    // What some private modes do: the database opens, and every write is refused.
    await page.addInitScript(() => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('writes are refused here', 'QuotaExceededError'); };
    });
    await page.goto(server.url);
    await firstFrame(page);
    await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 15000 });
    assert.equal(await page.locator('#notice').textContent(), 'Progress can\u2019t be saved in this browser mode');
    await page.screenshot({ path: path.join(shots, 'storage-refused.png') });
    // More writes (the page hidden, then shown) tell nothing more; the game goes on.
    for (const state of ['hidden', 'visible']) {
      await page.evaluate((v) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
        document.dispatchEvent(new Event('visibilitychange'));
      }, state);
    }
    await page.waitForTimeout(500);
    assert.equal(said.filter((l) => /saving refused/.test(l.text)).length, 1);
    await waitForState(page, (t) => t.scene === 'MainLevel', 'the main menu after the refusal');
    await context.close();
  });

  it('lets one tab hold the game, and a second take it over without losing a coin', async () => {
    const context = await phone(chrome.browser);
    // The screen's wake lock and the vibrations, as the page asks for them.
    await context.addInitScript(() => {
      window.bbAsked = { vibrate: [], wake: 0, released: 0 };
      navigator.vibrate = (p) => { window.bbAsked.vibrate.push(p); return true; };
      Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: {
          request: async () => {
            window.bbAsked.wake++;
            const s = new EventTarget();
            s.release = async () => { window.bbAsked.released++; s.dispatchEvent(new Event('release')); };
            return s;
          },
        },
      });
    });
    const win = '?level=0&autoplay=1&seed=1';
    const a = await context.newPage();
    await a.goto(server.url + win);
    await firstFrame(a);
    await waitForState(a, (t) => t.playing === true, 'tab A playing', 30000);
    assert.equal(await a.evaluate(() => window.bbAsked.wake), 1, 'the screen was not kept on');
    const wonA = await waitForState(a, (t) => t.won === true && t.coins > 0 && !t.saving.running && !t.saving.pending, 'tab A winning', 120000);
    assert.ok(await a.evaluate(() => window.bbAsked.released) >= 1, 'the screen was kept on after the level');
    assert.ok(await a.evaluate(() => window.bbAsked.vibrate.some((p) => Array.isArray(p) && p.length === 5)), 'no buzz for the win');

    // A second tab finds the game open, and takes it over.
    const b = await context.newPage();
    await b.goto(server.url + win);
    await b.waitForFunction(() => /open in another tab/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    assert.equal(await b.locator('#action').isVisible(), true);
    await b.screenshot({ path: path.join(shots, 'two-tabs.png') });
    await b.locator('#action').tap();
    await firstFrame(b);
    const startB = await waitForState(b, (t) => t.started === true, 'tab B playing');
    assert.equal(startB.coins, wonA.coins, 'tab B does not have the coins won in tab A');
    await a.waitForFunction(() => /open in another tab/.test(document.getElementById('status').textContent), null, { timeout: 10000 });
    const frozen = await a.evaluate(() => JSON.stringify(window.brambleby.frameTimes().interval.slice(-5)));
    const wonB = await waitForState(b, (t) => t.won === true && t.coins > wonA.coins && !t.saving.running && !t.saving.pending, 'tab B winning', 120000);

    // Back to the first tab: it takes the game back with both wins' coins.
    assert.equal(await a.evaluate(() => JSON.stringify(window.brambleby.frameTimes().interval.slice(-5))), frozen, 'tab A kept running');
    await Promise.all([a.waitForEvent('load'), a.locator('#action').tap()]);
    await a.waitForFunction(() => /open in another tab/.test(document.getElementById('status').textContent), null, { timeout: 20000 });
    await a.locator('#action').tap();
    await firstFrame(a);
    const back = await waitForState(a, (t) => t.coins !== undefined && t.scene !== '', 'tab A again');
    assert.equal(back.coins, wonB.coins);
    await context.close();
  });

  it('draws the world below full resolution on a dense screen that cannot keep up, and the interface at full size', async () => {
    const context = await phone(chrome.browser);
    const page = await context.newPage();
    await page.goto(server.url + '?level=12&autoplay=1&seed=1');
    await firstFrame(page);
    const s = await waitForState(page, (t) => t.started === true && t.canvas.worldScale < 2 / 2.75 - 1e-3, 'the world scaled down', 60000);
    assert.deepEqual([s.canvas.width, s.canvas.height], [Math.round(393 * 2.75), Math.round(851 * 2.75)]);
    assert.ok(s.canvas.worldScale >= 1 / 2.75 - 1e-4, `below the floor: ${s.canvas.worldScale}`);
    await context.close();
    // A plain screen keeps the world at its full resolution.
    const plain = await chrome.browser.newContext({ viewport: { width: 393, height: 851 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    const p2 = await plain.newPage();
    await p2.goto(server.url + '?level=12&autoplay=1&seed=1');
    await firstFrame(p2);
    await p2.waitForTimeout(2000);
    assert.equal((await waitForState(p2, (t) => t.started === true, 'level 12 at 1x')).canvas.worldScale, 1);
    await plain.close();
  });
});
