// The browser page's figures: what the player downloads (raw and gzip), page load to the first
// frame, and the frame time of a level played by the bot in headless chromium (WebGL through
// SwiftShader), on a phone at its pixel density and at the native benchmark's 540 × 960.
// Usage: node bench/web/page_bench.mjs [--level N] [--seconds S] [--loads N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, phone, root, serve, waitForState } from '../../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const level = option('level', 12);  // the most drawn: 18 draw calls, 25k triangles
const seconds = option('seconds', 10);
const loads = option('loads', 5);
const webDir = process.env.BB_WEB_DIR || path.join(root, 'build/web');

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const pct = (xs, p) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : NaN; };
const ms = (x) => `${x.toFixed(1)} ms`;

console.log('Download (what a first visit fetches):');
let raw = 0, gz = 0;
for (const name of fs.readdirSync(webDir).sort()) {
  const bytes = fs.readFileSync(path.join(webDir, name));
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length; gz += packed;
  console.log(`  ${name.padEnd(16)} ${kib(bytes.length).padStart(9)}  gzip ${kib(packed).padStart(9)}`);
}
console.log(`  ${'total'.padEnd(16)} ${kib(raw).padStart(9)}  gzip ${kib(gz).padStart(9)}`);

const server = await serve(webDir);
const chrome = await launch();
try {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await phone(chrome.browser);  // a fresh profile: nothing cached, no saved data
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('bb-load-to-first-frame').length > 0, null, { timeout: 60000 });
    times.push(await page.evaluate(() => performance.getEntriesByName('bb-load-to-first-frame')[0].duration));
    await context.close();
  }
  console.log(`\nPage load to first frame (loopback server, ${loads} fresh loads): median ${ms(median(times))}, ` +
              `min ${ms(Math.min(...times))}, max ${ms(Math.max(...times))}`);

  const shapes = [
    { name: 'phone 393 × 851 at 2.75 (1081 × 2340 pixels)', make: () => phone(chrome.browser) },
    { name: '540 × 960 at 1 (the native benchmark\'s size)', make: () => chrome.browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true }) },
  ];
  console.log(`\nFrame time, level ${level} played by the bot (seed 1), ${seconds} s measured after 3 s:`);
  for (const shape of shapes) {
    const context = await shape.make();
    const page = await context.newPage();
    await page.goto(`${server.url}?level=${level}&autoplay=1&seed=1`);
    const s = await waitForState(page, (t) => t.started === true, 'the bot starting the level', 60000);
    await page.waitForTimeout(3000);
    await page.evaluate(() => window.brambleby.resetFrameTimes());
    await page.waitForTimeout(seconds * 1000);
    const f = await page.evaluate(() => window.brambleby.frameTimes());
    const end = await page.evaluate(() => window.brambleby.state());
    console.log(`  ${shape.name}: ${f.interval.length} frames (${(f.interval.length / seconds).toFixed(1)} per second); ` +
                `between frames median ${ms(median(f.interval))}, 95th ${ms(pct(f.interval, 0.95))}; ` +
                `the frame's own work median ${ms(median(f.work))}, 95th ${ms(pct(f.work, 0.95))}` +
                ` [${s.canvas.width} × ${s.canvas.height}; ${end.won ? 'won' : end.lost ? 'lost' : 'playing'}]`);
    await context.close();
  }
} finally {
  await chrome.close();
  server.close();
}
