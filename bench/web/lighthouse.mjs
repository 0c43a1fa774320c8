// The page's audit: lighthouse (npm, pinned in package.json) driving the machine's chromium,
// headless, in its mobile form factor with its default (simulated) throttling, on the page as
// scripts/serve-web sends it. Prints the four category scores and the main figures; the full
// report goes to build/lighthouse.json.
// Usage: node bench/web/lighthouse.mjs [--runs N]   (the median run by performance is shown)
import fs from 'node:fs';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { chromiumPath, root, serve } from '../../tests/web/browser.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 3;
const webDir = process.env.BB_WEB_DIR || path.join(root, 'build/web');

export async function audit(url) {
  const chrome = await chromeLauncher.launch({
    chromePath: chromiumPath(),
    chromeFlags: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic'],
  });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' });
    return result.lhr;
  } finally {
    await chrome.kill();
  }
}

const server = await serve(webDir);
try {
  const reports = [];
  for (let i = 0; i < runs; ++i) reports.push(await audit(server.url));
  reports.sort((a, b) => a.categories.performance.score - b.categories.performance.score);
  const lhr = reports[Math.floor(reports.length / 2)];
  fs.mkdirSync(path.join(root, 'build'), { recursive: true });
  fs.writeFileSync(path.join(root, 'build/lighthouse.json'), JSON.stringify(lhr, null, 1));
  const score = (c) => Math.round(100 * lhr.categories[c].score);
  console.log(`lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}, ` +
              `${lhr.configSettings.throttlingMethod} throttling; median of ${runs} runs by performance ` +
              `(performance of each: ${reports.map((r) => Math.round(100 * r.categories.performance.score)).join(', ')})`);
  console.log(`  performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
              `best practices ${score('best-practices')}, SEO ${score('seo')}`);
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time',
    'cumulative-layout-shift', 'interactive', 'total-byte-weight']) {
    const a = lhr.audits[id];
    if (a) console.log(`  ${a.title}: ${a.displayValue}`);
  }
  for (const c of ['performance', 'accessibility', 'best-practices', 'seo']) {
    for (const ref of lhr.categories[c].auditRefs) {
      const a = lhr.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative')
        console.log(`  not passed (${c}): ${a.title}${a.displayValue ? ` (${a.displayValue})` : ''}`);
    }
  }
} finally {
  await server.close();
}
