'use strict';
// Runs the checkout's JavaScript suite with node's test runner, any arguments given passed on to
// it before the files. The files run side by side: the runner's own choice, one fewer than the
// processors, runs them one at a time on two, where one processor then idles while a file waits on
// its child processes, workers or the collector.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const files = ['node/test', 'test/model', 'test'].flatMap((folder) =>
  fs
    .readdirSync(path.join(root, folder))
    .filter((name) => name.endsWith('.test.js'))
    .sort()
    .map((name) => path.join(folder, name)),
);
const concurrency = Math.max(2, os.availableParallelism() - 1);
const run = spawnSync(
  process.execPath,
  ['--test', `--test-concurrency=${concurrency}`, ...process.argv.slice(2), ...files],
  { cwd: root, stdio: 'inherit' },
);
if (run.error) throw run.error;
process.exitCode = run.status ?? 1;
