'use strict';
// Trim patterns: the syntax of RE2 (Perl-like, no backreferences, no look-around), with \s, \d,
// \w and their complements Unicode-aware, reduced to the one question trimming asks: does the
// pattern find a match anywhere in the text made of one character?
//
// A pattern is parsed into a tree whose leaves are character sets and empty-width assertions.
// On a one-character text there are only two positions, 0 and 1, so what a node can match is a
// subset of the three spans (0,0), (0,1) and (1,1); the pattern matches when the root's subset
// is not empty. Greediness and captures do not change whether a match exists, so they are
// parsed and then ignored.
//
// Each character set is tested with a JavaScript RegExp in `v` mode (nested classes, and case
// folding of negated classes that folds first and complements after, as RE2 does).

const { EngineError } = require('../support/errors');
const { utf8Length } = require('./text');

const MAX_REPEAT = 1000;
const MAX_NESTING = 250;

// Approximate: the instructions RE2 may emit for a pattern under its 10 MiB memory limit,
// measured as 873755 literal ASCII characters. The estimate below counts one instruction per
// literal byte and per operator, and a weighted count of UTF-8 ranges per class; RE2's own
// count differs by up to a few tens of percent for large classes, so patterns near the limit
// are not modelled exactly.
const INSTRUCTION_LIMIT = 873755;

class SyntaxFailure extends Error {}

function fail() {
  throw new SyntaxFailure();
}

// ---------------------------------------------------------------------------------------------
// Character sets

const hex = (codePoint) => '\\u{' + codePoint.toString(16) + '}';

// An item of a set: a range of code points, or a named class (possibly negated).
const rangeItem = (lo, hi) => ({ lo, hi, source: lo === hi ? hex(lo) : hex(lo) + '-' + hex(hi) });
const namedItem = (name, source, negated) => ({
  name: (negated ? '^' : '') + name,
  source: negated ? '[^' + source + ']' : source,
});

const WHITE_SPACE_SOURCE =
  '[\\u{9}-\\u{d}\\u{20}\\u{85}\\u{a0}\\u{1680}\\u{2000}-\\u{200a}\\u{2028}\\u{2029}' + '\\u{202f}\\u{205f}\\u{3000}]';
const PERL_CLASSES = {
  s: WHITE_SPACE_SOURCE,
  d: '\\p{Nd}',
  w: '[\\p{L}\\p{M}\\p{Nd}\\p{Nl}\\p{Pc}\\u{200c}\\u{200d}]',
};

const ascii = (ranges) =>
  '[' + ranges.map(([lo, hi]) => (lo === hi ? hex(lo) : hex(lo) + '-' + hex(hi))).join('') + ']';
const c = (character) => character.codePointAt(0);
const POSIX_CLASSES = {
  alnum: ascii([
    [c('0'), c('9')],
    [c('A'), c('Z')],
    [c('a'), c('z')],
  ]),
  alpha: ascii([
    [c('A'), c('Z')],
    [c('a'), c('z')],
  ]),
  ascii: ascii([[0, 0x7f]]),
  blank: ascii([
    [9, 9],
    [0x20, 0x20],
  ]),
  cntrl: ascii([
    [0, 0x1f],
    [0x7f, 0x7f],
  ]),
  digit: ascii([[c('0'), c('9')]]),
  graph: ascii([[c('!'), c('~')]]),
  lower: ascii([[c('a'), c('z')]]),
  print: ascii([[c(' '), c('~')]]),
  punct: ascii([
    [c('!'), c('/')],
    [c(':'), c('@')],
    [c('['), c('`')],
    [c('{'), c('~')],
  ]),
  space: ascii([
    [9, 0xd],
    [0x20, 0x20],
  ]),
  upper: ascii([[c('A'), c('Z')]]),
  word: ascii([
    [c('0'), c('9')],
    [c('A'), c('Z')],
    [c('a'), c('z')],
    [c('_'), c('_')],
  ]),
  xdigit: ascii([
    [c('0'), c('9')],
    [c('A'), c('F')],
    [c('a'), c('f')],
  ]),
};

// The Unicode group names RE2 knows: general categories (its C leaves out unassigned code
// points) and scripts by their long names.
const GENERAL_CATEGORIES = new Set(
  ('C Cc Cf Co Cs L Ll Lm Lo Lt Lu M Mc Me Mn N Nd Nl No P Pc Pd Pe Pf Pi Po Ps S Sc Sk Sm So ' + 'Z Zl Zp Zs').split(
    ' ',
  ),
);
const SCRIPTS = new Set(
  (
    'Adlam Ahom Anatolian_Hieroglyphs Arabic Armenian Avestan Balinese Bamum Bassa_Vah Batak ' +
    'Bengali Bhaiksuki Bopomofo Brahmi Braille Buginese Buhid Canadian_Aboriginal Carian ' +
    'Caucasian_Albanian Chakma Cham Cherokee Chorasmian Common Coptic Cuneiform Cypriot ' +
    'Cypro_Minoan Cyrillic Deseret Devanagari Dives_Akuru Dogra Duployan Egyptian_Hieroglyphs ' +
    'Elbasan Elymaic Ethiopic Georgian Glagolitic Gothic Grantha Greek Gujarati Gunjala_Gondi ' +
    'Gurmukhi Han Hangul Hanifi_Rohingya Hanunoo Hatran Hebrew Hiragana Imperial_Aramaic ' +
    'Inherited Inscriptional_Pahlavi Inscriptional_Parthian Javanese Kaithi Kannada Katakana ' +
    'Kawi Kayah_Li Kharoshthi Khitan_Small_Script Khmer Khojki Khudawadi Lao Latin Lepcha Limbu ' +
    'Linear_A Linear_B Lisu Lycian Lydian Mahajani Makasar Malayalam Mandaic Manichaean Marchen ' +
    'Masaram_Gondi Medefaidrin Meetei_Mayek Mende_Kikakui Meroitic_Cursive ' +
    'Meroitic_Hieroglyphs Miao Modi Mongolian Mro Multani Myanmar Nabataean Nag_Mundari ' +
    'Nandinagari New_Tai_Lue Newa Nko Nushu Nyiakeng_Puachue_Hmong Ogham Ol_Chiki Old_Hungarian ' +
    'Old_Italic Old_North_Arabian Old_Permic Old_Persian Old_Sogdian Old_South_Arabian ' +
    'Old_Turkic Old_Uyghur Oriya Osage Osmanya Pahawh_Hmong Palmyrene Pau_Cin_Hau Phags_Pa ' +
    'Phoenician Psalter_Pahlavi Rejang Runic Samaritan Saurashtra Sharada Shavian Siddham ' +
    'SignWriting Sinhala Sora_Sompeng Soyombo Sundanese Syloti_Nagri Syriac Tagalog Tagbanwa ' +
    'Tai_Le Tai_Tham Tai_Viet Takri Tamil Tangsa Tangut Telugu Thaana Thai Tibetan Tifinagh ' +
    'Tirhuta Toto Ugaritic Vai Vithkuqi Wancho Warang_Citi Yezidi Yi Zanabazar_Square'
  ).split(' '),
);

function unicodeGroupSource(name) {
  if (name === 'Any') return '[\\u{0}-\\u{10ffff}]';
  if (name === 'C') return '[\\p{Cc}\\p{Cf}\\p{Co}\\p{Cs}]';
  if (GENERAL_CATEGORIES.has(name)) return '\\p{' + name + '}';
  if (SCRIPTS.has(name)) return '\\p{Script=' + name + '}';
  return fail();
}

function makeSet(items, negated, fold) {
  const source = (negated ? '[^' : '[') + items.map((item) => item.source).join('') + ']';
  return { type: 'set', items, negated, regex: new RegExp('^' + source + '$', fold ? 'vi' : 'v') };
}

const literalSet = (codePoint, flags) => makeSet([rangeItem(codePoint, codePoint)], false, flags.fold);

// ---------------------------------------------------------------------------------------------
// Parser

// Depth of group nesting, counting parentheses outside escapes and bracket classes.
function nestingDepth(codePoints) {
  let depth = 0;
  let deepest = 0;
  for (let i = 0; i < codePoints.length; i++) {
    const cp = codePoints[i];
    if (cp === c('\\')) {
      i++;
    } else if (cp === c('[')) {
      i++;
      if (codePoints[i] === c('^')) i++;
      if (codePoints[i] === c(']')) i++;
      while (i < codePoints.length && codePoints[i] !== c(']')) {
        if (codePoints[i] === c('\\')) i++;
        i++;
      }
    } else if (cp === c('(')) {
      depth++;
      deepest = Math.max(deepest, depth);
    } else if (cp === c(')')) {
      depth--;
    }
  }
  return deepest;
}

const isDigit = (cp) => cp >= c('0') && cp <= c('9');
const isOctal = (cp) => cp >= c('0') && cp <= c('7');
const isHex = (cp) => isDigit(cp) || (cp >= c('a') && cp <= c('f')) || (cp >= c('A') && cp <= c('F'));
const isAsciiLetter = (cp) => (cp >= c('a') && cp <= c('z')) || (cp >= c('A') && cp <= c('Z'));
const CAPTURE_NAME_CHARACTER = /^[\p{Lu}\p{Ll}\p{Lt}\p{Lm}\p{Lo}\p{Nl}\p{Mn}\p{Mc}\p{Nd}\p{Pc}]$/u;

const SIMPLE_ESCAPES = { a: 7, f: 0xc, n: 0xa, r: 0xd, t: 9, v: 0xb };

class Parser {
  constructor(source) {
    this.codePoints = Array.from(source, (character) => character.codePointAt(0));
    this.pos = 0;
    this.flags = { fold: false, multiLine: false, dotNL: false };
  }

  peek(offset = 0) {
    return this.codePoints[this.pos + offset];
  }

  atEnd() {
    return this.pos >= this.codePoints.length;
  }

  lookingAt(text) {
    return Array.from(text).every((ch, i) => this.peek(i) === c(ch));
  }

  parse() {
    if (nestingDepth(this.codePoints) > MAX_NESTING) fail();
    const root = this.parseAlternation();
    if (!this.atEnd()) fail(); // an unmatched ')'
    return root;
  }

  // Alternatives up to the closing ')' of the current group or the end. A flag group such as
  // (?i) changes the flags up to that closing ')', across '|'.
  parseAlternation() {
    const alternatives = [];
    let items = [];
    let lastWasRepeat = false;
    while (!this.atEnd() && this.peek() !== c(')')) {
      const cp = this.peek();
      if (cp === c('|')) {
        this.pos++;
        alternatives.push(items);
        items = [];
        lastWasRepeat = false;
        continue;
      }
      const repeat = this.parseRepeatOperator();
      if (repeat !== null) {
        if (lastWasRepeat || items.length === 0) fail();
        const node = { type: 'repeat', ...repeat, item: items.pop() };
        if (repeat.counted && (repeat.min >= 2 || repeat.max >= 2)) {
          if (repetitionBudget(node, MAX_REPEAT) === 0) fail();
        }
        items.push(node);
        lastWasRepeat = true;
        continue;
      }
      lastWasRepeat = false;
      items.push(...this.parseAtom());
    }
    alternatives.push(items);
    const concats = alternatives.map((list) =>
      list.length === 1 ? list[0] : list.length === 0 ? { type: 'empty' } : { type: 'concat', items: list },
    );
    return concats.length === 1 ? concats[0] : { type: 'alternation', items: concats };
  }

  // *, +, ? or a counted repetition, each optionally followed by '?' (non-greedy); null when the
  // next token is none of them. A '{' that does not start a valid count is a literal.
  parseRepeatOperator() {
    const cp = this.peek();
    let repeat = null;
    if (cp === c('*')) repeat = { min: 0, max: -1, counted: false };
    else if (cp === c('+')) repeat = { min: 1, max: -1, counted: false };
    else if (cp === c('?')) repeat = { min: 0, max: 1, counted: false };
    if (repeat !== null) {
      this.pos++;
    } else if (cp === c('{')) {
      repeat = this.parseCount();
      if (repeat === null) return null;
      if ((repeat.max !== -1 && repeat.max < repeat.min) || repeat.min > MAX_REPEAT || repeat.max > MAX_REPEAT) {
        fail();
      }
    } else {
      return null;
    }
    if (this.peek() === c('?')) this.pos++;
    return repeat;
  }

  // {n}, {n,} or {n,m}; the position moves only when the whole count is well formed.
  parseCount() {
    let at = this.pos + 1;
    const integer = () => {
      const digits = [];
      while (isDigit(this.codePoints[at])) digits.push(this.codePoints[at++] - c('0'));
      if (digits.length === 0 || (digits.length >= 2 && digits[0] === 0)) return null;
      let value = 0;
      for (const digit of digits) {
        if (value >= 100000000) return null;
        value = value * 10 + digit;
      }
      return value;
    };
    const min = integer();
    if (min === null) return null;
    let max = min;
    if (this.codePoints[at] === c(',')) {
      at++;
      if (this.codePoints[at] === c('}')) max = -1;
      else if ((max = integer()) === null) return null;
    }
    if (this.codePoints[at] !== c('}')) return null;
    this.pos = at + 1;
    return { min, max, counted: true };
  }

  // One token; yields the nodes it adds (none for a flag group, one per character of \Q...\E).
  parseAtom() {
    const cp = this.peek();
    switch (cp) {
      case c('('):
        return this.parseGroup();
      case c('['):
        return [this.parseClass()];
      case c('^'):
        this.pos++;
        return [{ type: 'assertion', kind: this.flags.multiLine ? 'beginLine' : 'beginText' }];
      case c('$'):
        this.pos++;
        return [{ type: 'assertion', kind: this.flags.multiLine ? 'endLine' : 'endText' }];
      case c('.'):
        this.pos++;
        return [
          this.flags.dotNL
            ? makeSet([rangeItem(0, 0x10ffff)], false, false)
            : makeSet([rangeItem(0xa, 0xa)], true, false),
        ];
      case c('\\'):
        return this.parseBackslash();
      default:
        this.pos++;
        return [literalSet(cp, this.flags)];
    }
  }

  parseGroup() {
    const saved = this.flags;
    if (this.peek(1) === c('?')) {
      if (this.lookingAt('(?P')) {
        this.parseCaptureName();
      } else if (!this.parseFlags()) {
        return []; // (?flags) alone: the new flags hold to the end of the enclosing group
      }
    } else {
      this.pos++;
    }
    const item = this.parseAlternation();
    if (this.peek() !== c(')')) fail();
    this.pos++;
    this.flags = saved;
    return [{ type: 'group', item }];
  }

  // (?P<name>: the name is one or more letters, marks, digits or connector punctuation.
  parseCaptureName() {
    if (this.peek(3) !== c('<')) fail();
    const nameStart = this.pos + 4;
    const close = this.codePoints.indexOf(c('>'), nameStart);
    if (close < 0 || close === nameStart) fail();
    for (let i = nameStart; i < close; i++) {
      if (!CAPTURE_NAME_CHARACTER.test(String.fromCodePoint(this.codePoints[i]))) fail();
    }
    this.pos = close + 1;
  }

  // (?flags) or (?flags: with flags from i, m, s, U and at most one '-' that must be followed by
  // a flag. Returns true when a group body follows (the ':' form).
  parseFlags() {
    this.pos += 2;
    const flags = { ...this.flags };
    let negated = false;
    let sawFlag = false;
    for (;;) {
      if (this.atEnd()) fail();
      const cp = this.codePoints[this.pos++];
      if (cp === c('i') || cp === c('m') || cp === c('s') || cp === c('U')) {
        sawFlag = true;
        if (cp === c('i')) flags.fold = !negated;
        if (cp === c('m')) flags.multiLine = !negated;
        if (cp === c('s')) flags.dotNL = !negated;
      } else if (cp === c('-')) {
        if (negated) fail();
        negated = true;
        sawFlag = false;
      } else if (cp === c(':') || cp === c(')')) {
        if (negated && !sawFlag) fail();
        this.flags = flags;
        return cp === c(':');
      } else {
        fail();
      }
    }
  }

  parseBackslash() {
    const next = this.peek(1);
    if (next === undefined) fail();
    const letter = String.fromCodePoint(next);
    const assertion = { b: 'wordBoundary', B: 'notWordBoundary', A: 'beginText', z: 'endText' }[letter];
    if (assertion !== undefined) {
      this.pos += 2;
      return [{ type: 'assertion', kind: assertion }];
    }
    if (letter === 'C') {
      // Any byte, taken here as any character: RE2 steps over a multi-byte character byte by
      // byte, so \C{2} matches é there and not here.
      this.pos += 2;
      return [makeSet([rangeItem(0, 0x10ffff)], false, false)];
    }
    if (letter === 'Q') {
      this.pos += 2;
      const nodes = [];
      while (!this.atEnd() && !this.lookingAt('\\E')) nodes.push(literalSet(this.codePoints[this.pos++], this.flags));
      if (!this.atEnd()) this.pos += 2;
      return nodes;
    }
    const group = this.parseClassEscape();
    if (group !== null) return [makeSet([group], false, this.flags.fold)];
    return [literalSet(this.parseEscape(), this.flags)];
  }

  // \p{Name}, \pN, \P..., \p{^Name} and the Perl classes; null when the escape is none of them.
  parseClassEscape() {
    if (this.peek() !== c('\\')) return null;
    const letter = this.peek(1) === undefined ? '' : String.fromCodePoint(this.peek(1));
    if (/^[sdwSDW]$/.test(letter)) {
      const lower = letter.toLowerCase();
      this.pos += 2;
      return namedItem('\\' + lower, PERL_CLASSES[lower], letter !== lower);
    }
    if (letter !== 'p' && letter !== 'P') return null;
    this.pos += 2;
    let negated = letter === 'P';
    let name;
    if (this.atEnd()) fail();
    if (this.peek() === c('{')) {
      const close = this.codePoints.indexOf(c('}'), this.pos);
      if (close < 0) fail();
      name = String.fromCodePoint(...this.codePoints.slice(this.pos + 1, close));
      this.pos = close + 1;
    } else {
      name = String.fromCodePoint(this.codePoints[this.pos++]);
    }
    if (name.startsWith('^')) {
      negated = !negated;
      name = name.slice(1);
    }
    return namedItem(name, unicodeGroupSource(name), negated);
  }

  // A backslash escape that stands for one character.
  parseEscape() {
    this.pos++; // '\'
    if (this.atEnd()) fail();
    const cp = this.codePoints[this.pos++];
    if (cp >= c('1') && cp <= c('7') && !isOctal(this.peek())) fail(); // a backreference
    if (isOctal(cp)) {
      let code = cp - c('0');
      for (let digits = 1; digits < 3 && isOctal(this.peek()); digits++) {
        code = code * 8 + this.codePoints[this.pos++] - c('0');
      }
      return code;
    }
    if (cp === c('x')) return this.parseHexEscape();
    const simple = SIMPLE_ESCAPES[String.fromCodePoint(cp)];
    if (simple !== undefined) return simple;
    if (cp < 0x80 && !isAsciiLetter(cp) && !isDigit(cp)) return cp;
    return fail();
  }

  // \xHH or \x{H...} up to U+10FFFF.
  parseHexEscape() {
    if (this.peek() === c('{')) {
      this.pos++;
      let code = 0;
      let digits = 0;
      while (isHex(this.peek())) {
        code = code * 16 + parseInt(String.fromCodePoint(this.codePoints[this.pos++]), 16);
        digits++;
        if (code > 0x10ffff) fail();
      }
      if (digits === 0 || this.peek() !== c('}')) fail();
      this.pos++;
      return code;
    }
    if (!isHex(this.peek()) || !isHex(this.peek(1))) fail();
    const code = parseInt(String.fromCodePoint(this.peek(), this.peek(1)), 16);
    this.pos += 2;
    return code;
  }

  // [...] and [^...]: ']' first is a literal, '-' is a literal where it cannot make a range.
  parseClass() {
    this.pos++;
    let negated = false;
    if (this.peek() === c('^')) {
      negated = true;
      this.pos++;
    }
    const items = [];
    let first = true;
    while (!this.atEnd() && (this.peek() !== c(']') || first)) {
      first = false;
      if (this.lookingAt('[:')) {
        const posix = this.parsePosixClass();
        if (posix !== null) {
          items.push(posix);
          continue;
        }
      }
      const group = this.parseClassEscape();
      if (group !== null) {
        items.push(group);
        continue;
      }
      const lo = this.parseClassCharacter();
      let hi = lo;
      if (this.peek() === c('-') && this.peek(1) !== undefined && this.peek(1) !== c(']')) {
        this.pos++;
        hi = this.parseClassCharacter();
        if (hi < lo) fail();
      }
      items.push(rangeItem(lo, hi));
    }
    if (this.atEnd()) fail();
    this.pos++;
    return makeSet(items, negated, this.flags.fold);
  }

  // [:name:] or [:^name:]; null (and no move) when no ':]' follows, a failure for other names.
  parsePosixClass() {
    let close = -1;
    for (let i = this.pos + 2; i + 1 < this.codePoints.length; i++) {
      if (this.codePoints[i] === c(':') && this.codePoints[i + 1] === c(']')) {
        close = i;
        break;
      }
    }
    if (close < 0) return null;
    let name = String.fromCodePoint(...this.codePoints.slice(this.pos + 2, close));
    const negated = name.startsWith('^');
    if (negated) name = name.slice(1);
    if (!Object.hasOwn(POSIX_CLASSES, name)) fail();
    this.pos = close + 2;
    return namedItem('[:' + name + ':]', POSIX_CLASSES[name], negated);
  }

  parseClassCharacter() {
    if (this.atEnd()) fail();
    if (this.peek() === c('\\')) return this.parseEscape();
    return this.codePoints[this.pos++];
  }
}

// RE2 refuses nested counted repetitions whose counts multiply past 1000: the budget of 1000 is
// divided (rounding down) by each count met on the way down, and must not reach 0.
function repetitionBudget(node, budget) {
  let own = budget;
  if (node.type === 'repeat' && node.counted) {
    const count = node.max < 0 ? node.min : node.max;
    if (count > 0) own = Math.floor(own / count);
  }
  let result = own;
  for (const child of children(node)) result = Math.min(result, repetitionBudget(child, own));
  return result;
}

function children(node) {
  if (node.type === 'concat' || node.type === 'alternation') return node.items;
  if (node.type === 'repeat' || node.type === 'group') return [node.item];
  return [];
}

// ---------------------------------------------------------------------------------------------
// Matching a one-character text: spans as bits.

const SPAN_EMPTY_AT_START = 1; // (0,0)
const SPAN_CHARACTER = 2; // (0,1)
const SPAN_EMPTY_AT_END = 4; // (1,1)
const SPANS_EMPTY = SPAN_EMPTY_AT_START | SPAN_EMPTY_AT_END;

function followedBy(x, y) {
  let spans = 0;
  if (x & y & SPAN_EMPTY_AT_START) spans |= SPAN_EMPTY_AT_START;
  if (x & y & SPAN_EMPTY_AT_END) spans |= SPAN_EMPTY_AT_END;
  if ((x & SPAN_EMPTY_AT_START && y & SPAN_CHARACTER) || (x & SPAN_CHARACTER && y & SPAN_EMPTY_AT_END)) {
    spans |= SPAN_CHARACTER;
  }
  return spans;
}

function repeated(spans, count) {
  let result = SPANS_EMPTY;
  for (let i = 0; i < count; i++) {
    const next = followedBy(result, spans);
    if (next === result) break;
    result = next;
  }
  return result;
}

const isAsciiWord = (cp) => isDigit(cp) || isAsciiLetter(cp) || cp === c('_');

function spansOf(node, codePoint, character) {
  switch (node.type) {
    case 'empty':
      return SPANS_EMPTY;
    case 'set':
      return node.regex.test(character) ? SPAN_CHARACTER : 0;
    case 'assertion':
      return assertionSpans(node.kind, codePoint);
    case 'group':
      return spansOf(node.item, codePoint, character);
    case 'concat':
      return node.items.reduce((spans, item) => followedBy(spans, spansOf(item, codePoint, character)), SPANS_EMPTY);
    case 'alternation':
      return node.items.reduce((spans, item) => spans | spansOf(item, codePoint, character), 0);
    case 'repeat': {
      const once = spansOf(node.item, codePoint, character);
      const rest =
        node.max < 0 ? SPANS_EMPTY | (once & SPAN_CHARACTER) : repeated(SPANS_EMPTY | once, node.max - node.min);
      return followedBy(repeated(once, node.min), rest);
    }
    default:
      throw new Error(`unknown node ${node.type}`);
  }
}

function assertionSpans(kind, codePoint) {
  const lineFeed = codePoint === 0x0a;
  switch (kind) {
    case 'beginText':
      return SPAN_EMPTY_AT_START;
    case 'endText':
      return SPAN_EMPTY_AT_END;
    case 'beginLine':
      return SPAN_EMPTY_AT_START | (lineFeed ? SPAN_EMPTY_AT_END : 0);
    case 'endLine':
      return SPAN_EMPTY_AT_END | (lineFeed ? SPAN_EMPTY_AT_START : 0);
    case 'wordBoundary':
      return isAsciiWord(codePoint) ? SPANS_EMPTY : 0;
    case 'notWordBoundary':
      return isAsciiWord(codePoint) ? 0 : SPANS_EMPTY;
    default:
      throw new Error(`unknown assertion ${kind}`);
  }
}

// ---------------------------------------------------------------------------------------------
// Approximate program size.

// Instructions of a list of code point ranges, cut where the UTF-8 length changes; the weight
// per piece of each length is fitted to RE2's counts for a few large Unicode classes.
const PIECE_WEIGHTS = [
  [0, 0x7f, 1],
  [0x80, 0x7ff, 1],
  [0x800, 0xffff, 2],
  [0x10000, 0x10ffff, 2.5],
];

function rangesCost(ranges) {
  let cost = 0;
  for (const [lo, hi] of ranges) {
    for (const [from, to, weight] of PIECE_WEIGHTS) {
      if (lo <= to && hi >= from) cost += weight;
    }
  }
  return cost;
}

const namedCosts = new Map();

// Ranges of a named class, found by testing every code point (cached per name).
function namedCost(item) {
  if (!namedCosts.has(item.name)) {
    const regex = new RegExp('^[' + item.source + ']$', 'v');
    const ranges = [];
    let start = -1;
    for (let cp = 0; cp <= 0x10ffff; cp++) {
      const inside = (cp < 0xd800 || cp > 0xdfff) && regex.test(String.fromCodePoint(cp));
      if (inside && start < 0) start = cp;
      if (!inside && start >= 0) {
        ranges.push([start, cp - 1]);
        start = -1;
      }
    }
    if (start >= 0) ranges.push([start, 0x10ffff]);
    namedCosts.set(item.name, rangesCost(ranges));
  }
  return namedCosts.get(item.name);
}

// No named class costs more than this; below the limit with it, a pattern needs no scan.
const NAMED_COST_BOUND = 2000;

function setCost(node, costOfNamed) {
  const explicit = node.items.filter((item) => item.name === undefined).map((item) => [item.lo, item.hi]);
  let cost = rangesCost(node.negated ? complement(explicit) : explicit);
  for (const item of node.items) if (item.name !== undefined) cost += costOfNamed(item);
  return Math.max(cost, 1);
}

function complement(ranges) {
  const sorted = [...ranges].sort((a, b) => a[0] - b[0]);
  const result = [];
  let next = 0;
  for (const [lo, hi] of sorted) {
    if (lo > next) result.push([next, lo - 1]);
    next = Math.max(next, hi + 1);
  }
  if (next <= 0x10ffff) result.push([next, 0x10ffff]);
  return result;
}

const isLiteral = (node) =>
  !node.negated && node.items.length === 1 && node.items[0].name === undefined && node.items[0].lo === node.items[0].hi;

function instructionCount(node, costOfNamed) {
  switch (node.type) {
    case 'empty':
    case 'assertion':
      return 1;
    case 'set':
      return isLiteral(node) ? utf8Length(node.items[0].lo) : setCost(node, costOfNamed);
    case 'group':
      return instructionCount(node.item, costOfNamed) + 2;
    case 'concat':
      return node.items.reduce((sum, item) => sum + instructionCount(item, costOfNamed), 0);
    case 'alternation':
      return node.items.reduce((sum, item) => sum + instructionCount(item, costOfNamed), node.items.length - 1);
    case 'repeat': {
      const item = instructionCount(node.item, costOfNamed);
      if (node.max < 0) return node.min <= 1 ? item + 1 : node.min * item + 1;
      return node.min * item + (node.max - node.min) * (item + 1);
    }
    default:
      throw new Error(`unknown node ${node.type}`);
  }
}

// ---------------------------------------------------------------------------------------------

// A pattern compiled at its first use, as trimming asks: only when a non-empty text is reached.
class TrimPattern {
  constructor(source) {
    this.source = source;
    this.root = null;
  }

  compile() {
    if (this.root !== null) return;
    let root;
    try {
      root = new Parser(this.source).parse();
    } catch (error) {
      if (error instanceof SyntaxFailure) throw new EngineError('RegexSyntax');
      throw error;
    }
    if (
      instructionCount(root, () => NAMED_COST_BOUND) > INSTRUCTION_LIMIT &&
      instructionCount(root, namedCost) > INSTRUCTION_LIMIT
    ) {
      throw new EngineError('RegexCompiledTooBig');
    }
    this.root = root;
  }

  isRemovable(codePoint) {
    return spansOf(this.root, codePoint, String.fromCodePoint(codePoint)) !== 0;
  }

  // The text without its longest prefix of removable characters.
  trimStartText(text) {
    if (text.length === 0) return text;
    this.compile();
    const string = text.toString('utf8');
    let offset = 0;
    for (const character of string) {
      const codePoint = character.codePointAt(0);
      if (!this.isRemovable(codePoint)) break;
      offset += utf8Length(codePoint);
    }
    return Buffer.from(text.subarray(offset));
  }

  // The text without its longest suffix of removable characters.
  trimEndText(text) {
    if (text.length === 0) return text;
    this.compile();
    const characters = Array.from(text.toString('utf8'));
    let end = text.length;
    for (let i = characters.length - 1; i >= 0; i--) {
      const codePoint = characters[i].codePointAt(0);
      if (!this.isRemovable(codePoint)) break;
      end -= utf8Length(codePoint);
    }
    return Buffer.from(text.subarray(0, end));
  }
}

const DEFAULT_PATTERN = '\\s';
const LINE_FEED_PATTERN = '\n';

module.exports = { TrimPattern, DEFAULT_PATTERN, LINE_FEED_PATTERN };
