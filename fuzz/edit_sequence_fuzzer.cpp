// Drives one Quillet object through a sequence of edits, trims and map requests decoded from the
// fuzzer's bytes, and checks after every step what holds whatever the step was: the chain is
// sound (both link directions, the originals join to the original text), length() is the byte
// size of the rendered text, the rendered text is valid UTF-8, a failed step left the rendered
// text as it was, and every map segment points inside the original text from a column that
// rises within its generated line (and lies inside the rendered text). The Base64 VLQ text
// written during the walk must equal the encoding of the decoded map. Any broken rule aborts with
// a description.
#include <fuzzer/FuzzedDataProvider.h>
#include <re2/re2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern_rewrite.h"
#include "quillet.h"
#include "sourcemap.h"
#include "utf8.h"

namespace quillet {
namespace {

// Every text is made of these characters, so the object only ever sees valid UTF-8, as it does
// behind the binding: one- to four-byte characters, both kinds of white space, line feeds, a
// carriage return and NUL.
constexpr std::string_view kAlphabet[] = {
    "a", "b",  "x",  " ",      "\n",     "\t",     "\r", std::string_view("\0", 1),
    "é", "中", "😀", "\u00A0", "\u3000", "\u2028", "/",  "}",
};

// Valid patterns, and invalid ones that must fail without touching the text.
constexpr std::optional<std::string_view> kPatterns[] = {
    std::nullopt, "\\s", "[ab]", "x+", "\\pL",  "é|中",
    "[^\\S\\n]",  "\\w", "\\d*", "(",  "[z-a]", "(?=a)",
};

// Pieces of made-up patterns: the syntax the rewrite of \s, \d and \w has to read past.
constexpr std::string_view kPatternPieces[] = {
    "\\", "s", "S", "d", "D", "w", "W", "p",   "P",         "L",    "{",
    "}",  "[", "]", "^", "-", "(", ")", "?",   ":",         "*",    "+",
    "|",  ".", "Q", "E", "a", "é", "x", "\\s", "[:alpha:]", "(?i)", "\\pN",
};

constexpr std::size_t kMaxOriginalCharacters = 200;
// The original is a made-up piece repeated, so that a short input can still give a text with
// more offsets than one block of the chunk index holds.
constexpr std::size_t kMaxOriginalRepeats = 40;
constexpr int kMaxBurst = 1500;
constexpr std::size_t kMaxInsertCharacters = 12;
constexpr int kMaxSteps = 80;

[[noreturn]] void broken(std::string_view rule, std::string_view detail = {}) {
  std::fprintf(stderr, "broken: %.*s %.*s\n", static_cast<int>(rule.size()), rule.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void require(bool holds, std::string_view rule) {
  if (!holds) broken(rule);
}

std::string make_text(FuzzedDataProvider& input, std::size_t max_characters) {
  std::string text;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, max_characters);
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    text += kAlphabet[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kAlphabet) - 1)];
  }
  return text;
}

// Mostly offsets in and just past the original, where the interesting boundaries are; now and
// then any value at all.
std::uint32_t make_index(FuzzedDataProvider& input, std::size_t original_size) {
  if (input.ConsumeIntegralInRange(0, 15) == 0) return input.ConsumeIntegral<std::uint32_t>();
  return input.ConsumeIntegralInRange<std::uint32_t>(0,
                                                     static_cast<std::uint32_t>(original_size + 2));
}

std::int64_t make_position(FuzzedDataProvider& input, std::size_t original_size) {
  if (input.ConsumeIntegralInRange(0, 15) == 0) return input.ConsumeIntegral<std::int64_t>();
  const auto bound = static_cast<std::int64_t>(original_size) + 2;
  return input.ConsumeIntegralInRange<std::int64_t>(-bound, bound);
}

// A pattern of up to eight pieces. The rewrite must keep RE2's verdict on it: valid stays valid
// and invalid stays invalid.
std::string make_pattern(FuzzedDataProvider& input) {
  std::string pattern;
  for (std::size_t n = input.ConsumeIntegralInRange(1, 8); n > 0; --n) {
    pattern +=
        kPatternPieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPatternPieces) - 1)];
  }
  const Result<std::string> rewritten = rewrite_pattern(pattern);
  require(rewritten.has_value(), "a short pattern was refused before RE2");
  RE2::Options options;
  options.set_log_errors(false);
  require(RE2(pattern, options).ok() == RE2(*rewritten, options).ok(),
          "the rewrite changed RE2's verdict on a pattern");
  return pattern;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (utf8::is_continuation(lead)) return false;
    const std::size_t length = utf8::sequence_length(lead);
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if (!utf8::is_continuation(static_cast<unsigned char>(text[at + i]))) return false;
    }
    at += length;
  }
  return true;
}

// UTF-16 code units of each line of `text`, its line feed included: a position (line, column)
// lies inside the text when column < units[line].
std::vector<std::int64_t> line_units(std::string_view text) {
  std::vector<std::int64_t> units(1, 0);
  for (std::size_t at = 0; at < text.size(); at += utf8::sequence_length(text[at])) {
    units.back() += utf8::utf16_units(utf8::sequence_length(text[at]));
    if (text[at] == '\n') units.push_back(0);
  }
  return units;
}

void check_map(const Quillet& q, const std::string& rendered, FuzzedDataProvider& input) {
  SourceMapOptions options;
  options.resolution = input.PickValueInArray(
      {Resolution::kLines, Resolution::kBoundaries, Resolution::kCharacters});
  options.include_content = input.ConsumeBool();
  if (input.ConsumeBool()) options.source = "in.js";
  const DecodedMap decoded = q.generate_decoded_map(options);
  const SourceMap encoded = q.generate_map(options);
  require(encoded.mappings == encode_source_map(decoded).mappings,
          "the mappings written during the walk differ from the encoded decoded map");

  const std::vector<std::int64_t> original_lines = line_units(q.original());
  const std::vector<std::int64_t> generated_lines = line_units(rendered);
  const SegmentLines& lines = decoded.mappings;
  require(lines.line_ends.size() <= generated_lines.size(), "more mapping lines than lines");
  require(lines.line_ends.empty() || lines.line_ends.back() == lines.segments.size(),
          "line ends do not cover the segments");
  // Relative numbers: the generated column from the line's previous segment, the rest from the
  // previous segment anywhere.
  std::int64_t source = 0;
  std::int64_t original_line = 0;
  std::int64_t original_column = 0;
  std::int64_t name = 0;
  std::int64_t names_used = 0;  // names are listed in the order of their first segment
  std::size_t begin = 0;
  for (std::size_t line = 0; line < lines.line_ends.size(); ++line) {
    require(lines.line_ends[line] >= begin, "line ends fall");
    std::int64_t column = 0;
    for (std::size_t i = begin; i < lines.line_ends[line]; ++i) {
      const Segment& segment = lines.segments[i];
      require(i == begin ? segment.generated_column >= 0 : segment.generated_column > 0,
              "generated columns do not rise within a line");
      column += segment.generated_column;
      source += segment.source_index;
      original_line += segment.original_line;
      original_column += segment.original_column;
      require(column < generated_lines[line], "a segment lies outside the rendered text");
      require(source == 0, "a segment names a source other than the only one");
      require(
          original_line >= 0 && original_line < static_cast<std::int64_t>(original_lines.size()),
          "a segment's original line lies outside the original");
      require(original_column >= 0 && original_column < original_lines[original_line],
              "a segment's original column lies outside its line");
      if (segment.has_name()) {
        name += segment.name;
        require(name >= 0 && name < static_cast<std::int64_t>(decoded.names.size()),
                "a segment's name lies outside the names");
        require(name <= names_used, "names are listed out of the order of their first use");
        if (name == names_used) ++names_used;
      }
    }
    begin = lines.line_ends[line];
  }
  // The texts are made too, for the sanitizers to see.
  require(names_used == static_cast<std::int64_t>(decoded.names.size()),
          "a name is listed that no segment uses");
  require(encoded.names == decoded.names, "the two maps list different names");
  require(!source_map_url(source_map_json(encoded)).empty() && !decoded_map_json(decoded).empty(),
          "a map text came out empty");
}

// Result of one step: whether it succeeded, and for the inserts that always add their content,
// how many bytes the rendered text must have grown by.
struct Step {
  bool succeeded;
  std::optional<std::size_t> growth;
};

Step apply_step(Quillet& q, FuzzedDataProvider& input) {
  const std::size_t size = q.original().size();
  const auto done = [](const Result<>& result, std::optional<std::size_t> growth = std::nullopt) {
    return Step{result.has_value(), result ? growth : std::nullopt};
  };
  switch (input.ConsumeIntegralInRange(0, 13)) {
    case 0: {
      const std::string content = make_text(input, kMaxInsertCharacters);
      q.append(content);
      return {true, content.size()};
    }
    case 1: {
      const std::string content = make_text(input, kMaxInsertCharacters);
      q.prepend(content);
      return {true, content.size()};
    }
    case 2:
    case 3:
    case 4:
    case 5: {
      using Insert = Result<> (Quillet::*)(std::uint32_t, std::string_view);
      constexpr Insert kInserts[] = {&Quillet::append_left, &Quillet::append_right,
                                     &Quillet::prepend_left, &Quillet::prepend_right};
      const Insert insert = kInserts[input.ConsumeIntegralInRange(0, 3)];
      const std::uint32_t index = make_index(input, size);
      const std::string content = make_text(input, kMaxInsertCharacters);
      return done((q.*insert)(index, content), content.size());
    }
    case 6:
    case 7: {
      const std::int64_t start = make_position(input, size);
      const std::int64_t end = make_position(input, size);
      const std::string content = make_text(input, kMaxInsertCharacters);
      const OverwriteOptions options{.content_only = input.ConsumeBool(),
                                     .store_name = input.ConsumeBool()};
      return done(q.overwrite(start, end, content, options));
    }
    case 8: {
      const std::int64_t start = make_position(input, size);
      return done(q.remove(start, make_position(input, size)));
    }
    case 9:
    case 10: {
      std::string made;
      std::optional<std::string_view> pattern;
      if (input.ConsumeIntegralInRange(0, 3) == 0) {
        made = make_pattern(input);
        pattern = made;
      } else {
        pattern = kPatterns[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPatterns) - 1)];
      }
      switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
          return done(q.trim(pattern));
        case 1:
          return done(q.trim_start(pattern));
        default:
          return done(q.trim_end(pattern));
      }
    }
    case 11:
      return done(q.trim_lines());
    case 12:
      check_map(q, q.render(), input);
      return {true, 0};
    default: {
      // A burst of single-character inserts at scattered offsets, which grows the chain by up to
      // that many chunks at once. Refused ones (inside a character, inside replaced content)
      // are passed over; the checks after the step cover the whole burst.
      std::uint32_t state = input.ConsumeIntegral<std::uint32_t>();
      for (int n = input.ConsumeIntegralInRange(1, kMaxBurst); n > 0; --n) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t at = (state >> 8) % static_cast<std::uint32_t>(size + 1);
        (void)((state & 1) != 0 ? q.append_left(at, "#") : q.prepend_right(at, "é"));
      }
      return {true, std::nullopt};
    }
  }
}

void check_state(const Quillet& q, const std::string& rendered) {
  if (const std::optional<std::string> broken_rule = q.check_invariants()) {
    broken("invariant:", *broken_rule);
  }
  require(q.length() == rendered.size(), "length() differs from the rendered size");
  require(is_valid_utf8(rendered), "rendered text is not valid UTF-8");
}

void run(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string piece = make_text(input, kMaxOriginalCharacters);
  std::string original;
  for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(1, kMaxOriginalRepeats); n > 0;
       --n) {
    original += piece;
  }
  Quillet q(std::move(original));
  std::string rendered = q.render();
  require(rendered == q.original(), "a new object does not render its original");
  check_state(q, rendered);
  for (int step = 0; step < kMaxSteps && input.remaining_bytes() > 0; ++step) {
    const Step result = apply_step(q, input);
    std::string after = q.render();
    if (!result.succeeded) require(after == rendered, "a failed step changed the rendered text");
    if (result.growth) {
      require(after.size() == rendered.size() + *result.growth, "an insert lost or gained bytes");
    }
    rendered = std::move(after);
    check_state(q, rendered);
  }
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillet::run(data, size);
  return 0;
}
