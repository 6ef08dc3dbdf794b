'use strict';
// The JavaScript implementations of the class that the tests and the benchmarks hold the native
// one against: the model (test/model/), written to be plainly right, which judges the
// differential tests and is the slow peer of the benchmarks; and the fast peer
// (bench/peers/fast/), the fastest fair JavaScript peer of the benchmarks. This is the one place
// where test/ and bench/ meet. A copy of the package that carries the tests but not the
// benchmarks has no fast peer: `fastPeerMissing` then gives the reason to skip.
const fs = require('node:fs');
const path = require('node:path');

const FAST_PEER = path.join(__dirname, '..', '..', 'bench', 'peers', 'fast', 'quillet.js');
const fastPeerMissing = fs.existsSync(FAST_PEER)
  ? false
  : 'no checkout files here: the fast peer of the benchmarks (bench/peers/fast/) is missing';

module.exports = {
  Model: require('../model/quillet').Quillet,
  FastPeer: fastPeerMissing ? undefined : require(FAST_PEER).Quillet,
  fastPeerMissing,
};
