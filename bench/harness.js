'use strict';
// Runs a set of named tasks with tinybench and prints one markdown table: median time per run,
// and each task's ratio to the task named as its baseline.
const os = require('node:os');
const { Bench } = require('tinybench');

async function measure(title, tasks, { time = 1500, iterations = 5 } = {}) {
  const bench = new Bench({ time, iterations, warmupIterations: 1 });
  for (const task of tasks) bench.add(task.name, task.run);
  await bench.run();
  const median = new Map(bench.tasks.map((t) => [t.name, t.result.latency?.p50 ?? t.result.p50]));
  const rows = tasks.map((task) => {
    const ms = median.get(task.name);
    const ratio = task.baseline ? `${(median.get(task.baseline) / ms).toFixed(2)}x vs ${task.baseline}` : '';
    return `| ${task.name} | ${ms.toFixed(2)} | ${ratio} |`;
  });
  console.log(`\n### ${title}\n\n| task | median ms | speed-up |\n|---|---:|---|\n${rows.join('\n')}`);
  return median;
}

function machine() {
  return `${os.cpus()[0].model}, ${os.cpus().length} cores, Node.js ${process.version}, ${new Date().toISOString().slice(0, 10)}`;
}

module.exports = { measure, machine };
