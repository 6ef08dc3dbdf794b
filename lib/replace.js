'use strict';
// The matches of `replace` and `replaceAll` of `quillet/utf16`, found with JavaScript's own
// semantics: the host's String.prototype.replace or replaceAll runs the pattern over the original
// with a function of ours as the replacement, so a RegExp's flags, lastIndex, captures and any
// Symbol.replace of its own behave exactly as they do there. Each match becomes one overwrite of
// the batch handed to the engine in one call.

// The text a replacement string gives for one match, as String.prototype.replace expands it:
// $$, $&, $`, $', $n and $nn (1 to the number of captures, the two-digit reading first), and
// $<name> where the pattern has named groups; any other "$" stands for itself.
function substitution(template, matched, position, original, captures, groups) {
  let text = '';
  let from = 0;
  for (let at = template.indexOf('$'); at !== -1 && at + 1 < template.length; at = template.indexOf('$', from)) {
    text += template.slice(from, at);
    const next = template[at + 1];
    from = at + 2;
    if (next === '$') {
      text += '$';
    } else if (next === '&') {
      text += matched;
    } else if (next === '`') {
      text += original.slice(0, position);
    } else if (next === "'") {
      text += original.slice(Math.min(position + matched.length, original.length));
    } else if (next >= '0' && next <= '9') {
      const two = Number(template.slice(at + 1, at + 3));
      const one = Number(next);
      if (template[at + 2] >= '0' && template[at + 2] <= '9' && two >= 1 && two <= captures.length) {
        text += captures[two - 1] ?? '';
        from = at + 3;
      } else if (one >= 1 && one <= captures.length) {
        text += captures[one - 1] ?? '';
      } else {
        text += template.slice(at, at + 2);
      }
    } else if (next === '<' && groups !== undefined) {
      const close = template.indexOf('>', at + 2);
      if (close === -1) {
        text += '$<';
      } else {
        const capture = groups[template.slice(at + 2, close)];
        text += capture === undefined ? '' : `${capture}`;
        from = close + 1;
      }
    } else {
      text += template.slice(at, at + 2);
    }
  }
  return text + template.slice(from);
}

// The overwrites of original.replace(pattern, replacement), or of replaceAll when `all`: a flat
// array of start, end (UTF-16 indices of the original) and content for each match, in rising
// order. `replacement` is a string or a function, called as String.prototype.replace calls it.
// replaceAll with a RegExp that is not global throws the host's own TypeError.
function replacements(original, pattern, replacement, all) {
  const batch = [];
  const record = (...args) => {
    // (matched, ...captures, position, original, groups?): the groups object is there only
    // when the pattern has named groups; a capture is a string or undefined, never an object.
    const named = typeof args[args.length - 1] === 'object';
    const positionAt = args.length - (named ? 3 : 2);
    const matched = args[0];
    const position = args[positionAt];
    const content =
      typeof replacement === 'function'
        ? `${replacement(...args)}`
        : substitution(replacement, matched, position, original, args.slice(1, positionAt), named ? args[args.length - 1] : undefined);
    batch.push(position, position + matched.length, content);
    return '';
  };
  if (all) {
    original.replaceAll(pattern, record);
  } else {
    original.replace(pattern, record);
  }
  return batch;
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
