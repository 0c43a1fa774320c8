// Two copies of the node runner on one data folder: the second is refused with exit code 3 while
// the first runs, the first (killed mid-write) loses nothing, and once it is gone the folder
// plays again. Usage: node two_copies_test.js WRITER.js BRAMBLEBY_NODE.js CONTENT
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [writer, runner, content] = process.argv.slice(2);
const data = fs.mkdtempSync(path.join(os.tmpdir(), 'bb-node-lock-'));
const fail = (message) => {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
};
const play = (...extra) =>
  spawnSync(process.execPath, [runner, '--level', '0', '--autoplay', '--content', content,
                               '--data-dir', data, ...extra], { encoding: 'utf8' });

const first = spawn(process.execPath, [writer, content, data], { stdio: ['ignore', 'pipe', 'inherit'] });
let landed = 0;
let refused = false;
let buffered = '';
first.stdout.on('data', (chunk) => {
  buffered += chunk;
  const lines = buffered.split('\n');
  buffered = lines.pop();
  for (const line of lines) landed = Math.max(landed, parseInt(line, 10));
  if (!refused && landed >= 20) {
    refused = true;
    const second = play();
    if (second.status !== 3)
      fail('the second copy exited with ' + second.status + ', not 3: ' + second.stderr);
    if (!/already running on the data folder/.test(second.stderr))
      fail('the second copy did not say why: ' + second.stderr);
    console.log('second copy: exit ' + second.status + ': ' + second.stderr.trim());
  }
  if (refused && landed >= 40 && !first.killed) first.kill('SIGKILL');
});
first.on('exit', (code, signal) => {
  if (signal !== 'SIGKILL') fail('the first copy ended by itself (' + code + ')');
  for (const line of buffered.split('\n')) if (line) landed = Math.max(landed, parseInt(line, 10));
  // The folder is free again: a run plays, and its report shows every value the first kept.
  const next = play('--report', '-');
  if (next.status !== 0) {
    fail('the run after the kill exited with ' + next.status + ': ' + next.stderr);
  } else {
    const report = JSON.parse(next.stdout);
    for (let n = 1; n <= landed; ++n)
      if (report.store['kept ' + n] !== n) fail('lost "kept ' + n + '" of ' + landed);
    if (report.outcome !== 'won' || report.saved !== true)
      fail('the run after the kill did not win and save: ' + next.stdout);
    console.log('first copy kept all ' + landed + ' writes; the next run ' + report.outcome);
  }
  fs.rmSync(data, { recursive: true, force: true });
});
