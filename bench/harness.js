'use strict';
// Runs a set of named tasks with tinybench and prints one markdown table: median time per run,
// and each task's ratio to the task named as its baseline.
const os = require('node:os');
const { Bench } = require('tinybench');

// Each task is { name, run, setup?, baseline?, runs? }; `baseline` names one task or several.
// `setup` runs before each run, untimed: for a run that needs a fresh object. `run` returns the task's result; the last one of
// every task is handed back, so a workload can check that its peers did the same work. A task
// with `runs` makes exactly that many runs and no warm-up: for peers whose one run takes many
// seconds. With `calls`, each run makes that many calls and the table shows nanoseconds per call.
// With `rounds`, all tasks are measured that many times over, one after the other, and each keeps
// its lowest median: short tasks compared with each other then see the same load on a shared
// machine.
async function measure(title, tasks, { time = 1500, iterations = 5, calls, rounds = 1 } = {}) {
  const median = new Map();
  const results = new Map();
  for (let round = 0; round < rounds; round++)
    for (const task of tasks) {
      // Each task starts from a collected heap: what a slow peer left behind would otherwise be
      // collected, or its external memory weighed, during the next task's runs.
      globalThis.gc?.();
      const fixed = task.runs !== undefined;
      const bench = new Bench({
        time: fixed ? 0 : time,
        iterations: fixed ? task.runs : iterations,
        warmup: !fixed,
        warmupIterations: 1,
        throws: true,
      });
      // Declared synchronous: otherwise tinybench makes one extra call to find out.
      bench.add(task.name, () => results.set(task.name, task.run()), {
        async: false,
        beforeEach: task.setup,
      });
      await bench.run();
      median.set(task.name, Math.min(median.get(task.name) ?? Infinity, bench.tasks[0].result.latency.p50));
    }
  if (calls !== undefined) {
    for (const [name, ms] of median) median.set(name, (ms * 1e6) / calls);
  }
  const rows = tasks.map((task) => {
    const ms = median.get(task.name);
    const ratio = [task.baseline ?? []]
      .flat()
      .map((other) => `${(median.get(other) / ms).toFixed(2)}x vs ${other}`)
      .join(', ');
    return `| ${task.name} | ${ms.toFixed(2)} | ${ratio} |`;
  });
  const unit = calls === undefined ? 'median ms' : 'median ns per call';
  console.log(`\n### ${title}\n\n| task | ${unit} | speed-up |\n|---|---:|---|\n${rows.join('\n')}`);
  return { median, results };
}

// Bun runs the benchmarks too (`bun bench/run.js`), and reports a Node.js version of its own.
function machine() {
  const runtime = process.versions.bun ? `Bun ${process.versions.bun}` : `Node.js ${process.version}`;
  return `${os.cpus()[0].model}, ${os.cpus().length} cores, ${runtime}, ${new Date().toISOString().slice(0, 10)}`;
}

module.exports = { measure, machine };
