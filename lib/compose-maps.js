'use strict';
// `composeMaps(maps)` over the module's native functions, for every build: the maps of a chain
// of transforms, the newest first, composed into one map from the last output to the first
// input. Each map is a JSON text, handed over as it is, or a map object (its mappings encoded or
// decoded), written as JSON here: the engine reads one form. A map that is neither, or that
// cannot be written as JSON, fails here with the engine's code and kind for a bad map.

const INVALID_MAP = 'QUILLET_INVALID_MAP';
const PREFIX = '[quillet] Invalid Source Map Error, ';

function invalidMap(reason, cause) {
  const error = new Error(PREFIX + reason, cause === undefined ? undefined : { cause });
  error.code = INVALID_MAP;
  error.kind = 'InvalidMap';
  return error;
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return `a ${typeof value}`;
}

// The JSON text of the map at position `index` of the list.
function mapText(map, index) {
  if (typeof map === 'string') return map;
  const where = `map ${index + 1}`;
  if (map === null || typeof map !== 'object' || Array.isArray(map)) {
    throw invalidMap(`${where}: ${describe(map)}, not a JSON text or a map object`);
  }
  let text;
  try {
    text = JSON.stringify(map);
  } catch (error) {
    throw invalidMap(`${where}: cannot be written as JSON (${error?.message})`, error);
  }
  if (typeof text !== 'string') throw invalidMap(`${where}: its toJSON gives no JSON text`);
  return text;
}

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
      throw invalidMap(`composeMaps takes a non-empty array of maps, not ${Array.isArray(maps) ? 'an empty one' : describe(maps)}`);
    }
    const texts = maps.map(mapText);
    const fields = native.composeMaps(texts);
    if (fields instanceof Error) throw fields;
    return new SourceMap(fields);
  };
}

module.exports = { defineComposeMaps };
