// Edits a small source text with Quillet and draws its map: every character of the output
// that comes from the original leads, when pointed at, to the original character it comes from.
import { loaded } from 'quillet';
import { Quillet } from 'quillet/utf16';

const original = `const greeting = "héllo 🌍";
function shout(text) {
  return text.toUpperCase(); // loud
}
`;

// quillet/utf16 takes positions as UTF-16 indices into the original, as indexOf gives them.
const at = (text, { after = false } = {}) => original.indexOf(text) + (after ? text.length : 0);

const edits = [
  ['prepend', '// edited by Quillet\n'],
  ['overwrite', at('greeting'), at('greeting', { after: true }), 'message', { contentOnly: false }],
  ['appendLeft', at('"héllo 🌍"', { after: true }), ' + "!"'],
  ['overwrite', at('shout'), at('shout', { after: true }), 'yell', { contentOnly: false }],
  ['remove', at(' // loud'), at(' // loud', { after: true })],
];

const q = new Quillet(original);
for (const [method, ...args] of edits) q[method](...args);
const output = q.toString();
const map = q.generateMap({ source: 'greeting.js', includeContent: true, hires: true });
// The decoded mappings: per output line, segments of absolute [output column, source, original
// line, original column] (columns in UTF-16 code units).
const segments = q
  .generateDecodedMap({ source: 'greeting.js', hires: true })
  .mappings.map((line) => line.map(([column, , sourceLine, sourceColumn]) => [column, sourceLine, sourceColumn]));

// The original position of output (line, column): that of the last segment starting at or before it.
function tracedFrom(line, column) {
  let found = null;
  for (const segment of segments[line] ?? []) {
    if (segment[0] > column) break;
    found = segment;
  }
  return found && { line: found[1], column: found[2] };
}

// One span per character, keyed by line and UTF-16 column; line feeds stay plain text.
function drawCharacters(element, text) {
  const spans = new Map();
  let line = 0;
  let column = 0;
  for (const character of text) {
    if (character === '\n') {
      element.append('\n');
      line += 1;
      column = 0;
      continue;
    }
    const span = document.createElement('span');
    span.textContent = character;
    span.dataset.line = line;
    span.dataset.column = column;
    spans.set(`${line}:${column}`, span);
    element.append(span);
    column += character.length;
  }
  return spans;
}

const originalSpans = drawCharacters(document.getElementById('original'), original);
const outputSpans = drawCharacters(document.getElementById('output'), output);
const where = document.getElementById('where');

for (const span of outputSpans.values()) {
  const from = tracedFrom(Number(span.dataset.line), Number(span.dataset.column));
  if (!from) span.classList.add('unmapped');
  span.addEventListener('mouseenter', () => {
    const source = from && originalSpans.get(`${from.line}:${from.column}`);
    span.classList.add('lit');
    source?.classList.add('lit');
    where.textContent = source
      ? `output ${span.dataset.line}:${span.dataset.column} “${span.textContent}” ← original ${from.line}:${from.column} “${source.textContent}”`
      : `output ${span.dataset.line}:${span.dataset.column} “${span.textContent}” was inserted: no original`;
  });
  span.addEventListener('mouseleave', () => {
    for (const lit of document.querySelectorAll('.lit')) lit.classList.remove('lit');
    where.textContent = '';
  });
}

const list = document.getElementById('edits');
for (const [method, ...args] of edits) {
  const item = document.createElement('li');
  item.textContent = `${method}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`;
  list.append(item);
}
document.getElementById('mappings').textContent = map.mappings;
document.getElementById('loaded').textContent = loaded;

// For the browser test: what the page computed, and the class to try more texts with.
window.quilletExample = { original, output, map, Quillet, loaded };
document.body.dataset.ready = 'true';
