'use strict';
// `composeMaps(maps)` over the module's native functions, for every build: the maps of a chain
// of transforms, the newest first, composed into one map from the last output to the first
// input, each a JSON text or a map object (lib/quillet.js's mapText).

const { describe, invalidMap, mapText } = require('./quillet.js').shared;

function defineComposeMaps(native) {
  // A composed map: the fields of a Source Map revision 3 as own properties, which
  // JSON.stringify writes in this order, and the two forms a build tool hands on.
  class SourceMap {
    constructor(fields) {
      this.version = 3;
      if (fields.file !== null) this.file = fields.file;
      this.sources = fields.sources;
      this.sourcesContent = fields.sourcesContent;
      this.names = fields.names;
      this.mappings = fields.mappings;
      if (fields.ignoreList.length !== 0) this.ignoreList = fields.ignoreList;
      if (fields.debugId !== null) this.debugId = fields.debugId;
      const { extensions } = fields;
      for (let i = 0; i < extensions.length; i += 2) this[extensions[i]] = JSON.parse(extensions[i + 1]);
    }

    toString() {
      return JSON.stringify(this);
    }

    toUrl() {
      const url = native.sourceMapUrl(this.toString());
      if (typeof url !== 'string') throw url;
      return url;
    }
  }

  return function composeMaps(maps) {
    if (!Array.isArray(maps) || maps.length === 0) {
      const what = Array.isArray(maps) ? 'an empty one' : describe(maps);
      throw invalidMap(`composeMaps takes a non-empty array of maps, not ${what}`);
    }
    const texts = maps.map((map, i) => mapText(map, `map ${i + 1}`));
    const fields = native.composeMaps(texts);
    if (fields instanceof Error) throw fields;
    return new SourceMap(fields);
  };
}

module.exports = { defineComposeMaps };
