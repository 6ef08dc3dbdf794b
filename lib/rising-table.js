'use strict';
// A strictly rising table of positions from 0 to `limit`, answering how many entries lie below a
// position. A bucket index cuts the search short: bucket b holds the number of entries below
// b * 2^shift, with about one bucket per entry, so an evenly spread table is searched within one
// or two entries, and a clustered one within its bucket, in O(log k) at worst.
class RisingTable {
  #entries;
  #shift;
  #buckets;

  constructor(entries, limit) {
    this.#entries = entries;
    let shift = 0;
    while (shift < 31 && 2 ** (shift + 1) * entries.length <= limit) shift++;
    this.#shift = shift;
    const buckets = new Uint32Array(Math.floor(limit / 2 ** shift) + 2);
    // Entry k belongs to bucket entries[k] >>> shift; every bucket up to that one starts at or
    // before it.
    let bucket = 0;
    for (let k = 0; k < entries.length; k++) {
      const own = entries[k] >>> shift;
      while (bucket <= own) buckets[bucket++] = k;
    }
    buckets.fill(entries.length, bucket);
    this.#buckets = buckets;
  }

  get length() {
    return this.#entries.length;
  }

  at(k) {
    return this.#entries[k];
  }

  // Number of entries below `position`, an integer from 0 to `limit`.
  countBelow(position) {
    const entries = this.#entries;
    const bucket = position >>> this.#shift;
    let low = this.#buckets[bucket];
    let high = this.#buckets[bucket + 1];
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (entries[middle] < position) low = middle + 1;
      else high = middle;
    }
    return low;
  }
}

module.exports = { RisingTable };
