// What the page tests share: serving build/web/, starting the machine's chromium headless with
// WebGL through SwiftShader, a phone context with touch, and reading the page's state hook.
import { spawn, execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, devices } from 'playwright-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The system's chromium: $BB_CHROMIUM, else the first chromium on PATH. Never a download.
export function chromiumPath() {
  if (process.env.BB_CHROMIUM) return process.env.BB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH: install it (scripts/install-deps) or set BB_CHROMIUM');
}

// Serves a folder with scripts/serve-web on a free loopback port (or the one given). `requests`
// lists what reached the server ("GET /index.html 200").
export async function serve(dir, { port = 18000 + Math.floor(Math.random() * 2000) } = {}) {
  const child = spawn(path.join(root, 'scripts/serve-web'), [String(port), '--dir', dir], {
    env: { ...process.env, BB_SERVE_QUIET: '0' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const requests = [];
  child.stderr.on('data', (d) => {
    for (const line of String(d).split('\n')) {
      const m = /"(GET|HEAD) (\S+) HTTP\/[\d.]+" (\d+)/.exec(line);
      if (m) requests.push(`${m[1]} ${m[2]} ${m[3]}`);
      else if (line.trim() && !/^\S+ - - \[/.test(line)) process.stderr.write(line + '\n');
    }
  });
  await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`serve-web exited (${code})`)));
    child.stdout.on('data', (d) => { if (String(d).includes('serve-web: http')) resolve(); });
  });
  const kill = () => child.kill();
  process.on('exit', kill);
  const gone = new Promise((resolve) => child.once('exit', resolve));
  return {
    url: `http://127.0.0.1:${port}/`, port, requests,
    close: async () => { process.off('exit', kill); child.kill(); await gone; },
  };
}

// Each launch gets a fresh profile of its own (a temporary folder that goes with the browser).
export async function launch() {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  return { browser, close: () => browser.close() };
}

// A portrait phone with touch and a dense screen (393 × 851 CSS pixels at 2.75).
export async function phone(browser) {
  const device = devices['Pixel 5'];
  const context = await browser.newContext({
    ...device, viewport: { width: 393, height: 851 }, hasTouch: true, isMobile: true,
  });
  return context;
}

export async function state(page) {
  return page.evaluate(() => window.brambleby.state());
}

// Waits until `test(state)` holds; throws with the last state after `ms`.
export async function waitForState(page, test, what, ms = 30000) {
  const until = Date.now() + ms;
  let last = null;
  while (Date.now() < until) {
    last = await page.evaluate(() => (window.brambleby && window.brambleby.state) ? window.brambleby.state() : null)
      .catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  const brief = last ? { ...last, buttons: (last.buttons || []).map((b) => b.path) } : null;
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(brief)}`);
}

// A drawable point of the game (pixels from the bottom-left) as a CSS point of the page.
export async function toPage(page, s, point) {
  const box = await page.locator('#canvas').boundingBox();
  const sx = box.width / s.canvas.width;
  const sy = box.height / s.canvas.height;
  return { x: box.x + point.x * sx, y: box.y + (s.canvas.height - point.y) * sy };
}
