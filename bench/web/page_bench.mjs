// The browser page's figures, in headless chromium (WebGL through SwiftShader) as a 393 × 851
// phone: what a first visit downloads (raw, and as sent with brotli), the page's start to its
// first frame and to a main menu that takes a tap, over loopback and over a 4G profile (about
// 9 Mbit/s down, 150 ms round trip, chromium's own network emulation), what a repeat visit asks
// of the server, and the frame interval of a level played by the bot at 1 and at 2.75 pixels per
// point.
// Usage: node bench/web/page_bench.mjs [--level N] [--seconds S] [--loads N]
import fs from 'node:fs';
import path from 'node:path';
import { launch, root, serve, waitForState } from '../../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const level = option('level', 12);  // the most drawn: 18 draw calls, 25k triangles
const seconds = option('seconds', 10);
const loads = option('loads', 3);
const webDir = process.env.BB_WEB_DIR || path.join(root, 'build/web');

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN; };
const ms = (x) => `${x.toFixed(0)} ms`;
const profiles = {
  loopback: null,
  '4G': { offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 4e6 / 8 },
};

const phone = (browser, ratio = 2.75) => browser.newContext({
  viewport: { width: 393, height: 851 }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
});

// One visit: the page's start to its first frame and to a tappable main menu, and the bytes that
// came over the network (bodies as sent, with their headers).
async function visit(context, url, network) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  let sent = 0;
  cdp.on('Network.loadingFinished', (e) => { sent += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction(() => {
    const s = window.brambleby && window.brambleby.state && performance.getEntriesByName('bb-first-frame').length ? window.brambleby.state() : null;
    if (s && s.scene === 'MainLevel' && s.buttons.some((b) => b.path.endsWith('Spring/PlayButton'))) {
      performance.mark('bb-menu-tappable');
      return true;
    }
    return false;
  }, null, { timeout: 120000, polling: 50 });
  const times = await page.evaluate(() => ({
    frame: performance.getEntriesByName('bb-first-frame')[0].startTime,
    menu: performance.getEntriesByName('bb-menu-tappable')[0].startTime,
  }));
  return { page, sent, ...times };
}

console.log('Download (a first visit):');
const table = JSON.parse(/var FILES = (\{.*?\});/.exec(fs.readFileSync(path.join(webDir, 'index.html'), 'utf8'))[1]);
let raw = 0, br = 0;
for (const name of ['index.html', ...Object.keys(table).filter((n) => !/^icons\//.test(n)).map((n) => table[n].url)]) {
  const file = path.join(webDir, name);
  const size = fs.statSync(file).size;
  const packed = fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : size;
  raw += size; br += packed;
  console.log(`  ${name.padEnd(28)} ${kib(size).padStart(9)}  brotli ${kib(packed).padStart(9)}`);
}
console.log(`  ${'total'.padEnd(28)} ${kib(raw).padStart(9)}  brotli ${kib(br).padStart(9)} (${mb(raw)} raw, ${mb(br)} brotli)`);

const server = await serve(webDir);
const chrome = await launch();
try {
  for (const [name, network] of Object.entries(profiles)) {
    const frames = [], menus = [], sent = [];
    for (let i = 0; i < loads; ++i) {
      const context = await phone(chrome.browser);  // a fresh profile: nothing cached, no saved data
      const v = await visit(context, server.url, network);
      frames.push(v.frame); menus.push(v.menu); sent.push(v.sent);
      await context.close();
    }
    console.log(`\nFirst visit over ${name} (${loads} fresh profiles): ${mb(median(sent))} sent; ` +
                `page start to first frame median ${ms(median(frames))} (${frames.map(ms).join(', ')}); ` +
                `first frame to a tappable main menu median ${ms(median(menus.map((m, i) => m - frames[i])))}`);
  }

  // A repeat visit: once the service worker keeps the files, what still reaches the server.
  const context = await phone(chrome.browser);
  const first = await visit(context, server.url, null);
  await first.page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return reg && reg.active && (await caches.keys()).length === 1;
  }, null, { timeout: 30000, polling: 200 });
  await first.page.close();
  const before = server.requests.length;
  const again = await visit(context, server.url, profiles['4G']);
  const asked = server.requests.slice(before);
  console.log(`\nRepeat visit (over 4G): ${asked.length} requests reached the server (${asked.join('; ')}), ` +
              `${(again.sent / 1024).toFixed(1)} KiB over the network; first frame ${ms(again.frame)}, ` +
              `tappable menu ${ms(again.menu)}`);
  await context.close();

  console.log(`\nFrame interval, level ${level} played by the bot (seed 1), ${seconds} s measured after 3 s:`);
  const medians = {};
  for (const ratio of [1, 2.75]) {
    const ctx = await phone(chrome.browser, ratio);
    const page = await ctx.newPage();
    await page.goto(`${server.url}?level=${level}&autoplay=1&seed=1`);
    await waitForState(page, (t) => t.started === true, 'the bot starting the level', 60000);
    await page.waitForTimeout(3000);
    await page.evaluate(() => window.brambleby.resetFrameTimes());
    await page.waitForTimeout(seconds * 1000);
    const f = await page.evaluate(() => window.brambleby.frameTimes());
    const end = await page.evaluate(() => window.brambleby.state());
    medians[ratio] = median(f.interval);
    console.log(`  393 × 851 at ${ratio} (${end.canvas.width} × ${end.canvas.height}, the world at ` +
                `${(end.canvas.worldScale * 100).toFixed(0)} %): ${f.interval.length} frames; between frames median ` +
                `${ms(medians[ratio])}, 95th ${ms(pct(f.interval, 0.95))}; the frame's own work median ` +
                `${median(f.work).toFixed(1)} ms [${end.won ? 'won' : end.lost ? 'lost' : 'playing'}]`);
    await ctx.close();
  }
  console.log(`  2.75 against 1: ${(medians[2.75] / medians[1]).toFixed(2)} × the median interval`);
} finally {
  await chrome.close();
  await server.close();
}
