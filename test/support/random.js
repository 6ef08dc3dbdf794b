'use strict';
// Seeded randomness for the differential tests and the benchmarks, so that every run makes the
// same calls in the same order and a failure names the seed that reproduces it.

// Numbers in [0, 1) from a seed (mulberry32: small, fast and the same everywhere).
function seededRandom(seed = 1) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The draws the differential tests make: an integer below a bound, a chance, an item of a list.
function randomDraws(seed) {
  const next = seededRandom(seed);
  const below = (bound) => Math.floor(next() * bound);
  return { below, chance: (p) => next() < p, pick: (list) => list[below(list.length)] };
}

function shuffled(items, seed = 1) {
  const copy = items.slice();
  const random = seededRandom(seed);
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// What one call gave, in a form two implementations can be compared by: its result (the object
// itself as 'this'), or its exception's type, message and code.
function outcome(run, self) {
  try {
    const result = run();
    return { result: result === self ? 'this' : result };
  } catch (error) {
    return { error: { type: error.constructor.name, message: error.message, code: error.code, kind: error.kind } };
  }
}

module.exports = { seededRandom, randomDraws, shuffled, outcome };
