'use strict';
// Boundary maps: ECharts' minified bundle (one line of about 1 MB, a token every few bytes, the
// densest case), unedited, generateMap of quillet/utf16 at each resolution. Goal: the boundary
// map within 1.5x the per-character map's time and at most half its size.
const assert = require('node:assert/strict');
const { Quillet } = require('../utf16.js');
const { minified } = require('./fixtures');
const { measure } = require('./harness');

const RESOLUTIONS = { 'per line': false, boundary: 'boundary', 'per character': true };

async function main() {
  const { text, bytes } = minified();
  const q = new Quillet(text);
  console.log(`\n## Boundary maps (echarts.min.js unedited, ${bytes} bytes)`);
  const { median, results } = await measure(
    'generateMap({ hires })',
    Object.entries(RESOLUTIONS).map(([name, hires]) => ({
      name,
      run: () => q.generateMap({ source: 'echarts.min.js', hires }).mappings,
      baseline: name === 'boundary' ? 'per character' : undefined,
    })),
  );
  const sizes = Object.keys(RESOLUTIONS).map((name) => `${name} ${results.get(name).length}`);
  console.log(`\nmappings bytes: ${sizes.join(', ')}`);
  const size = results.get('boundary').length / results.get('per character').length;
  const time = median.get('boundary') / median.get('per character');
  console.log(`boundary / per character: ${size.toFixed(2)} of the size, ${time.toFixed(2)} of the time`);
  assert.ok(
    results.get('per line').length < results.get('boundary').length,
    'a boundary map is larger than a per-line one',
  );
}

main();
