'use strict';
// The matches of `replace` and `replaceAll` of `quillet/utf16`, found with JavaScript's own
// semantics: the host's String.prototype.replace or replaceAll runs the pattern over the original
// with a function of ours as the replacement, so a RegExp's flags, lastIndex, captures and any
// Symbol.replace of its own behave exactly as they do there. Each match becomes one overwrite of
// the batch handed to the engine in one call.

const { OverwriteBatch } = require('./overwrite-batch.js');

// The parts of a replacement string, as String.prototype.replace expands it for a pattern of
// `captures` captures, with named groups or not: $$, $&, $`, $', $n and $nn (1 to the number of
// captures, the two-digit reading first) and, where there are named groups, $<name>; any other
// "$" stands for itself. Each part is a text, or a kind and its capture's number or group's name.
const MATCHED = 0;
const BEFORE = 1;
const AFTER = 2;
const CAPTURE = 3;
const GROUP = 4;

function templateParts(template, captures, named) {
  const parts = [];
  let text = '';
  let from = 0;
  const special = (kind, value) => {
    parts.push(text, [kind, value]);
    text = '';
  };
  for (let at = template.indexOf('$'); at !== -1 && at + 1 < template.length; at = template.indexOf('$', from)) {
    text += template.slice(from, at);
    const next = template[at + 1];
    from = at + 2;
    if (next === '$') {
      text += '$';
    } else if (next === '&') {
      special(MATCHED);
    } else if (next === '`') {
      special(BEFORE);
    } else if (next === "'") {
      special(AFTER);
    } else if (next >= '0' && next <= '9') {
      const two = Number(template.slice(at + 1, at + 3));
      const one = Number(next);
      if (template[at + 2] >= '0' && template[at + 2] <= '9' && two >= 1 && two <= captures) {
        special(CAPTURE, two);
        from = at + 3;
      } else if (one >= 1 && one <= captures) {
        special(CAPTURE, one);
      } else {
        text += template.slice(at, at + 2);
      }
    } else if (next === '<' && named) {
      const close = template.indexOf('>', at + 2);
      if (close === -1) {
        text += '$<';
      } else {
        special(GROUP, template.slice(at + 2, close));
        from = close + 1;
      }
    } else {
      text += template.slice(at, at + 2);
    }
  }
  parts.push(text + template.slice(from));
  return parts;
}

// The text of one match: `values[n]` is capture n (a string or undefined), values[0] the match.
function substitution(parts, values, position, original, groups) {
  let text = parts[0];
  for (let i = 1; i < parts.length; i += 2) {
    const [kind, value] = parts[i];
    if (kind === MATCHED) {
      text += values[0];
    } else if (kind === BEFORE) {
      text += original.slice(0, position);
    } else if (kind === AFTER) {
      text += original.slice(Math.min(position + values[0].length, original.length));
    } else if (kind === CAPTURE) {
      text += values[value] ?? '';
    } else {
      const capture = groups[value];
      if (capture !== undefined) text += `${capture}`;
    }
    text += parts[i + 1];
  }
  return text;
}

// The builtins a RegExp's replace runs through. While a pattern and its prototype use exactly
// these, the matches are found by exec in a loop of ours, as the builtin replace finds them, but
// without building the replaced string and calling a function per match.
const builtins = (() => {
  const getter = (name) => Object.getOwnPropertyDescriptor(RegExp.prototype, name)?.get;
  return {
    exec: RegExp.prototype.exec,
    replace: RegExp.prototype[Symbol.replace],
    getters: [
      'flags',
      'global',
      'unicode',
      'unicodeSets',
      'hasIndices',
      'ignoreCase',
      'multiline',
      'dotAll',
      'sticky',
    ].map((name) => [name, getter(name)]),
  };
})();

// Whether `pattern` (a RegExp) would replace through the builtins alone: an instance of this
// realm's RegExp with no own property but lastIndex and nothing of its prototype replaced.
function plainRegExp(pattern) {
  if (Object.getPrototypeOf(pattern) !== RegExp.prototype) return false;
  const own = Reflect.ownKeys(pattern);
  if (own.length !== 1 || own[0] !== 'lastIndex') return false;
  if (RegExp.prototype.exec !== builtins.exec || RegExp.prototype[Symbol.replace] !== builtins.replace) return false;
  return builtins.getters.every(([name, get]) => Object.getOwnPropertyDescriptor(RegExp.prototype, name)?.get === get);
}

// The index after an empty match at `index`: past the whole code point where the pattern reads
// code points.
function advanced(text, index, codePoints) {
  if (!codePoints || index + 1 >= text.length) return index + 1;
  const unit = text.charCodeAt(index);
  const next = text.charCodeAt(index + 1);
  return unit >= 0xd800 && unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff ? index + 2 : index + 1;
}

// Every match of a plain RegExp as its builtin replace finds them, calling found(match) on each:
// from index 0 for a global one (lastIndex left at 0), once for any other.
function eachExecMatch(original, pattern, found) {
  if (!pattern.global) {
    const match = builtins.exec.call(pattern, original);
    if (match !== null) found(match);
    return;
  }
  const codePoints = pattern.unicode || pattern.unicodeSets;
  pattern.lastIndex = 0;
  for (let match; (match = builtins.exec.call(pattern, original)) !== null;) {
    found(match);
    if (match[0] === '') pattern.lastIndex = advanced(original, pattern.lastIndex, codePoints);
  }
}

// The overwrites of original.replace(pattern, replacement), or of replaceAll when `all`, in
// rising order, as OverwriteBatch.packed gives them. `replacement` is a string or a function, called as
// String.prototype.replace calls it. replaceAll with a RegExp that is not global throws the
// host's own TypeError. A string replacement of a plain RegExp (plainRegExp) runs no code of the
// caller's, so its matches are found by exec; any other goes through the host's replace with a
// function that records each match.
function replacements(original, pattern, replacement, all) {
  const batch = new OverwriteBatch();
  if (typeof replacement === 'string' && typeof pattern !== 'string' && plainRegExp(pattern)) {
    if (all && !pattern.global) String.prototype.replaceAll.call(original, pattern, replacement);
    let parts;
    eachExecMatch(original, pattern, (match) => {
      const position = Math.max(Math.min(match.index, original.length), 0);
      parts ??= templateParts(replacement, match.length - 1, match.groups !== undefined);
      const content = parts.length === 1 ? parts[0] : substitution(parts, match, position, original, match.groups);
      batch.add(position, position + match[0].length, content, 0);
    });
    return batch.packed();
  }
  let parts;
  const record = (...args) => {
    // (matched, ...captures, position, original, groups?): the groups object is there only
    // when the pattern has named groups; a capture is a string or undefined, never an object.
    const named = typeof args[args.length - 1] === 'object';
    const positionAt = args.length - (named ? 3 : 2);
    const position = args[positionAt];
    let content;
    if (typeof replacement === 'function') {
      content = `${replacement(...args)}`;
    } else {
      parts ??= templateParts(replacement, positionAt - 1, named);
      content = substitution(parts, args, position, original, named ? args[args.length - 1] : undefined);
    }
    batch.add(position, position + args[0].length, content, 0);
    return '';
  };
  if (all) {
    original.replaceAll(pattern, record);
  } else {
    original.replace(pattern, record);
  }
  return batch.packed();
}

const regExpSource = Object.getOwnPropertyDescriptor(RegExp.prototype, 'source').get;

// Whether `value` is a RegExp, of this realm or another: the `source` getter refuses every other
// object, whatever its prototype or its Symbol.toStringTag say.
function isRegExp(value) {
  if (typeof value !== 'object' || value === null) return false;
  try {
    regExpSource.call(value);
    return true;
  } catch {
    return false;
  }
}

module.exports = { isRegExp, replacements };
