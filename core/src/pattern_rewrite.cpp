#include "pattern_rewrite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "re2_class_sizes.h"
#include "unicode_classes.h"
#include "utf8.h"

namespace quillet {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_octal(char c) { return c >= '0' && c <= '7'; }

constexpr bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr char32_t hex_value(char c) {
  return static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

constexpr char32_t kLastScalar = 0x10FFFF;

// Instructions, at the fewest, that RE2 compiles one Perl class into once it is replaced: about
// half of what RE2 spends on each (\d 143, \D 342, \s 26, \S 58, \w 1776, \W 1584),
// so that a version of RE2 that compiles classes a little tighter still spends more.
constexpr std::int64_t perl_class_instructions(char kind) {
  switch (kind) {
    case 'd':
      return 64;
    case 'D':
      return 160;
    case 's':
      return 12;
    case 'S':
      return 28;
    case 'w':
      return 880;
    case 'W':
      return 790;
    default:
      return 0;
  }
}

// Past this every estimate stays put, so that products of repetitions cannot overflow.
constexpr std::int64_t kEstimateCeiling = std::int64_t{1} << 40;

constexpr std::int64_t capped(std::int64_t instructions) {
  return std::min(instructions, kEstimateCeiling);
}

// A count as RE2 reads one: digits without a leading zero, and not too many; else none.
std::optional<int> read_count(std::string_view& text) {
  if (text.empty() || !is_digit(text[0])) return std::nullopt;
  if (text.size() >= 2 && text[0] == '0' && is_digit(text[1])) return std::nullopt;
  int count = 0;
  while (!text.empty() && is_digit(text[0])) {
    if (count >= 100000000) return std::nullopt;
    count = count * 10 + (text[0] - '0');
    text.remove_prefix(1);
  }
  return count;
}

// One left-to-right pass that copies the pattern into `out_`, replacing the Perl classes.
//
// Alongside, it keeps a lower bound of the instructions RE2 will compile from the replaced
// classes, and refuses the pattern once that bound passes what RE2 may compile: RE2 would parse
// every replaced class (tens of kilobytes each) before finding the program too big. The bound
// counts a replaced class for every copy RE2 must keep of it, and nothing where RE2 may merge
// or drop it: a repetition counts its minimum (RE2 folds "\w*\w*" into one "\w*", so a
// minimum of 0 counts nothing), except that a group of two or more costly items keeps one copy
// (RE2 folds only repeated single items); "{0}" drops its operand; and of an alternation only
// its costliest branch counts, without its last item (RE2 factors common leading items out of
// branches and merges branches that are single classes into one class). Everything else costs
// nothing.
//
// RE2 limits the program it compiles, not the work of parsing: it builds every class it reads,
// range by range, kept by the program or not, merged or not. So the scan also counts the ranges
// RE2 adds to classes while parsing, each written range, every range of a Unicode group, and
// under "(?i)" one more for each case-folding entry a range holds, and refuses the pattern once
// they pass kMaxParsedRanges. Each is counted where RE2 certainly adds it, so the count is
// settled as soon as it is made. Unlike the bound of instructions, this limit is the rewrite's
// own: RE2 would compile some of the patterns it refuses, after seconds and gigabytes of parsing.
class Rewriter {
 public:
  // A stand-in keeps the Perl classes as RE2 reads them, stands a cheap class for every Unicode
  // group RE2 knows, parses without case folding, and refuses nothing for its size.
  Rewriter(std::string_view pattern, std::int64_t max_instructions, bool stand_in,
           bool fold = false)
      : rest_(pattern),
        max_instructions_(max_instructions),
        max_parsed_ranges_(stand_in ? kEstimateCeiling : kMaxParsedRanges),
        stand_in_(stand_in) {
    out_.reserve(pattern.size());
    groups_.emplace_back().fold = fold;
  }

  Result<std::string> run() {
    while (!rest_.empty()) {
      switch (rest_[0]) {
        case '\\':
          if (starts_with("\\Q")) {
            if (quote()) item(0);
          } else if (unicode_group(false)) {
            item(0);
          } else if (const std::optional<std::int64_t> cost = perl_class(false)) {
            item(*cost);
          } else {
            // Any other escape is two bytes here, so "\\s" stays a backslash and an "s".
            copy(2);
            item(0);
          }
          break;
        case '[':
          item(bracket_class());
          break;
        case '(':
          if (flags_only()) {
            groups_.back().repeated = false;
          } else {
            if (groups_.size() > kMaxGroupNesting) return fail(ErrorKind::RegexSyntax);
            const bool fold = groups_.back().fold;
            groups_.emplace_back().fold = fold;
            group_flags();
          }
          break;
        case ')':
          if (groups_.size() > 1) {
            const Group closed = groups_.back();
            groups_.pop_back();
            item(closed.cost(), !closed.alternation && closed.costly >= 2);
          }
          copy(1);
          break;
        case '|':
          groups_.back().alternative();
          copy(1);
          break;
        case '*':
        case '?':
          repeat(0);
          break;
        case '+':
          repeat(1);
          break;
        case '{':
          if (!counted_repeat()) {
            copy(1);
            item(0);
          }
          break;
        default:
          copy(1);
          item(0);
      }
    }
    if (too_big_ || groups_.front().cost() > max_instructions_) {
      return fail(ErrorKind::RegexCompiledTooBig);
    }
    return std::move(out_);
  }

 private:
  // The estimate of one open group (the whole pattern is the outermost), in instructions.
  struct Group {
    std::int64_t branches = 0;  // the costliest finished branch, without its last item
    std::int64_t branch = 0;    // the branch being read, its last item included
    std::int64_t last = 0;      // the last item read, as counted in `branch`
    int costly = 0;             // items of the branch that count for something
    bool alternation = false;   // a "|" was read
    bool repeated = false;      // a repetition was just read: a "?" now makes it lazy
    bool last_stays = false;    // the last item keeps one copy under any repetition but "{0}"
    bool fold = false;          // "(?i)" is in force

    std::int64_t cost() const { return alternation ? std::max(branches, branch - last) : branch; }
    // What stays of this group whatever follows: a later "|" could merge its last item, and a
    // later repetition could drop it.
    std::int64_t settled() const { return std::max(branches, branch - last); }
    void alternative() {
      branches = settled();
      branch = last = 0;
      costly = 0;
      alternation = true;
      repeated = false;
    }
  };

  void item(std::int64_t cost, bool stays = false) {
    Group& group = groups_.back();
    group.branch = capped(group.branch + cost);
    group.last = cost;
    if (cost > 0) ++group.costly;
    group.repeated = false;
    group.last_stays = stays;
    // Inner groups may still be dropped by "{0}"; only the whole pattern's part is settled.
    if (groups_.size() == 1 && group.settled() > max_instructions_) too_big_ = true;
  }

  // A repetition of the last item that keeps at least `minimum` copies of it; `none` for one
  // that keeps none.
  void repeat_last(std::int64_t minimum, bool none = false) {
    Group& group = groups_.back();
    if (minimum == 0 && group.last_stays && !none) minimum = 1;
    const std::int64_t kept = capped(group.last * minimum);
    if (group.last > 0 && kept == 0) --group.costly;
    group.branch = capped(group.branch - group.last + kept);
    group.last = kept;
    group.repeated = true;
  }

  // "*", "+" or "?", or the "?" that makes the repetition before it lazy.
  void repeat(std::int64_t minimum) {
    Group& group = groups_.back();
    if (group.repeated && rest_[0] == '?') {
      group.repeated = false;
    } else {
      repeat_last(minimum);
    }
    copy(1);
  }

  // "{n}", "{n,}" or "{n,m}" as RE2 reads them; anything else is no repetition and false.
  bool counted_repeat() {
    std::string_view text = rest_.substr(1);
    const std::optional<int> minimum = read_count(text);
    if (!minimum) return false;
    bool none = *minimum == 0;  // at most zero copies
    if (text.starts_with(',')) {
      text.remove_prefix(1);
      if (!text.starts_with('}')) {
        const std::optional<int> maximum = read_count(text);
        if (!maximum) return false;
        none = *maximum == 0;
      } else {
        none = false;
      }
    }
    if (!text.starts_with('}')) return false;
    repeat_last(*minimum, none);
    copy(rest_.size() - text.size() + 1);
    return true;
  }

  bool starts_with(std::string_view prefix) const { return rest_.starts_with(prefix); }

  // Once the pattern is refused, the rest is only read, for the nesting of its groups.
  void copy(std::size_t bytes) {
    bytes = std::min(bytes, rest_.size());
    if (!too_big_) out_.append(rest_.substr(0, bytes));
    rest_.remove_prefix(bytes);
  }

  // Copies up to and including the first `closing` found from byte `from` on, or to the end.
  void copy_through(std::string_view closing, std::size_t from) {
    const std::size_t at = rest_.find(closing, from);
    copy(at == std::string_view::npos ? rest_.size() : at + closing.size());
  }

  // "\Q" quotes everything up to "\E" or the end of the pattern; true when it quoted anything.
  bool quote() {
    const bool quoted = std::min(rest_.find("\\E", 2), rest_.size()) > 2;
    copy_through("\\E", 2);
    return quoted;
  }

  // The length of "(?flags" when `rest_` starts with one and `closing` follows it.
  std::size_t flags_length(char closing) const {
    if (!starts_with("(?")) return 0;
    const std::size_t end = rest_.find_first_not_of("imsU-", 2);
    return end != std::string_view::npos && rest_[end] == closing ? end : 0;
  }

  // Sets the current group's case folding as the flags of "(?flags" (`length` bytes) leave it,
  // and copies them; a stand-in sets "s" where "i" stood, which RE2 reads alike.
  void apply_flags(std::size_t length) {
    bool set = true;
    for (std::size_t at = 2; at < length; ++at) {
      if (rest_[at] == '-') set = false;
      if (rest_[at] == 'i') groups_.back().fold = set;
    }
    if (!stand_in_) {
      copy(length);
      return;
    }
    std::string flags(rest_.substr(0, length));
    std::ranges::replace(flags, 'i', 's');
    append(flags);
    rest_.remove_prefix(length);
  }

  // "(?flags)" changes flags for the rest of the group and opens none.
  bool flags_only() {
    const std::size_t length = flags_length(')');
    if (length == 0) return false;
    apply_flags(length);
    copy(1);
    return true;
  }

  // The opening of the group just pushed: "(", or "(?flags:" that sets its flags.
  void group_flags() {
    if (const std::size_t length = flags_length(':')) {
      apply_flags(length);
    }
    copy(1);
  }

  // Counts `ranges` more that RE2 adds to its classes while parsing.
  void parse_ranges(std::int64_t ranges) {
    parsed_ranges_ = capped(parsed_ranges_ + ranges);
    if (parsed_ranges_ > max_parsed_ranges_) too_big_ = true;
  }

  // "\p{Name}" or "\pN", and the negated "\P" and "{^Name}" forms. RE2 adds each range of the
  // group, or of its complement; folding a complement, it first builds the folded group, then
  // its complement, then adds that.
  bool unicode_group(bool in_class) {
    if (rest_.size() <= 2 || !(starts_with("\\p") || starts_with("\\P"))) return false;
    std::size_t length = 2 + utf8::sequence_length(static_cast<unsigned char>(rest_[2]));
    std::string_view name = rest_.substr(2, length - 2);
    if (rest_[2] == '{') {
      const std::size_t close = rest_.find('}', 3);
      length = close == std::string_view::npos ? rest_.size() : close + 1;
      name = rest_.substr(3, length - 4);
    }
    bool negated = rest_[1] == 'P';
    if (name.starts_with('^')) {
      negated = !negated;
      name.remove_prefix(1);
    }
    const std::optional<std::int64_t> ranges = re2_class_sizes::unicode_group_ranges(name);
    if (ranges) parse_ranges(*ranges * (negated && groups_.back().fold ? 3 : 1));
    if (stand_in_ && ranges) {
      // RE2's own \d is a class escape as cheap as a literal, in a class as a group is.
      append(in_class ? "\\d" : "a");
      rest_.remove_prefix(length);
    } else {
      copy(length);
    }
    return true;
  }

  // Replaces "\s", "\d", "\w" or a capital form by its Unicode form, and yields its cost as an
  // item of its own. Inside a bracket class a complement must be a run of ranges, since classes
  // do not nest.
  std::optional<std::int64_t> perl_class(bool in_class) {
    if (rest_.size() < 2 || rest_[0] != '\\') return std::nullopt;
    const char kind = rest_[1];
    const std::int64_t cost = perl_class_instructions(kind);
    if (cost == 0) return std::nullopt;
    if (stand_in_) {
      // Outside a class any single character stands where a class stands.
      in_class ? append(rest_.substr(0, 2)) : append("a");
      rest_.remove_prefix(2);
      return cost;
    }
    const UnicodeForm unicode = unicode_form(kind, in_class);
    if (!too_big_) parse_ranges(form_ranges(kind, in_class, unicode));
    append(unicode.open);
    append(unicode.body);
    append(unicode.close);
    rest_.remove_prefix(2);
    return cost;
  }

  // The Unicode form of a Perl class: a class of its own outside a bracket class, a run of items
  // (`body` alone) inside one.
  struct UnicodeForm {
    std::string_view open;
    std::string_view body;
    std::string_view close;
  };

  static UnicodeForm unicode_form(char kind, bool in_class) {
    namespace sets = unicode_classes;
    switch (kind) {
      case 'd':
        return {"", "\\p{Nd}", ""};
      case 'D':
        return {"", "\\P{Nd}", ""};
      case 's':
        return in_class ? UnicodeForm{"", sets::white_space(), ""}
                        : UnicodeForm{"[", sets::white_space(), "]"};
      case 'S':
        return in_class ? UnicodeForm{"", sets::non_white_space(), ""}
                        : UnicodeForm{"[^", sets::white_space(), "]"};
      case 'w':
        return in_class ? UnicodeForm{"", sets::word(), ""} : UnicodeForm{"[", sets::word(), "]"};
      default:
        return in_class ? UnicodeForm{"", sets::non_word(), ""}
                        : UnicodeForm{"[^", sets::word(), "]"};
    }
  }

  // The ranges RE2 adds parsing `form`, the form of Perl class `kind`, under the current case
  // folding: those of the form read as a class of its own, which inside another adds as much.
  // Found by reading it once per pattern.
  std::int64_t form_ranges(char kind, bool in_class, const UnicodeForm& form) {
    const bool fold = groups_.back().fold;
    const std::size_t key = (std::string_view("dDsSwW").find(kind) * 2 + in_class) * 2 + fold;
    std::optional<std::int64_t>& ranges = form_ranges_[key];
    if (!ranges) {
      const std::string text = in_class
                                   ? std::string("[").append(form.body).append("]")
                                   : std::string(form.open).append(form.body).append(form.close);
      Rewriter reader(text, kEstimateCeiling, false, fold);
      static_cast<void>(reader.run());
      ranges = reader.parsed_ranges_;
    }
    return *ranges;
  }

  void append(std::string_view text) {
    if (!too_big_) out_ += text;
  }

  // A bracket class, read item by item as RE2 reads it: a "]" right after the opening (and
  // its "^") is a literal, and so is a "-" that cannot make a range. Yields its cost: that of
  // its Perl class when it holds nothing else (negated, the complement's), else nothing, since
  // a union can compile to little ("[\w\W]" is any character).
  std::int64_t bracket_class() {
    copy(1);
    const bool negated = starts_with("^");
    if (negated) copy(1);
    bool first = true;
    int items = 0;
    char only_class = 0;
    while (!rest_.empty() && (rest_[0] != ']' || first)) {
      first = false;
      ++items;
      if (starts_with("[:")) {
        const std::size_t close = rest_.find(":]", 2);
        if (close != std::string_view::npos) {
          // Every POSIX class holds a range at least.
          parse_ranges(1);
          copy(close + 2);
          continue;
        }
      }
      if (unicode_group(true)) continue;
      const char kind = rest_.size() >= 2 ? rest_[1] : 0;
      if (perl_class(true)) {
        only_class = kind;
        continue;
      }
      const char32_t first = class_character();
      char32_t last = first;
      if (rest_.size() >= 2 && rest_[0] == '-' && rest_[1] != ']') {
        copy(1);
        // A range ends in one character; a Perl class standing here is refused by RE2 as a bad
        // escape, and copied unchanged it still is.
        last = class_character();
      }
      const bool fold = groups_.back().fold;
      parse_ranges(1 +
                   (fold && first <= last ? re2_class_sizes::case_fold_entries(first, last) : 0));
    }
    copy(1);
    if (items != 1 || only_class == 0) return 0;
    // A complement's kind is the same letter in the other case.
    return perl_class_instructions(negated ? static_cast<char>(only_class ^ 0x20) : only_class);
  }

  // One character of a class: a literal character or an escape, whose extent decides whether a
  // "-" after it starts a range. Yields the scalar value it stands for, as far as the case
  // folding of a range depends on it: an escape of a letter (other than "\x" or octal digits)
  // stands for a control character or none, here 0.
  char32_t class_character() {
    if (rest_[0] != '\\') {
      const char32_t value = character_at(0);
      copy(utf8::sequence_length(static_cast<unsigned char>(rest_[0])));
      return value;
    }
    if (rest_.size() < 2) {
      copy(1);
      return 0;
    }
    const char kind = rest_[1];
    std::size_t length = 1 + utf8::sequence_length(static_cast<unsigned char>(kind));
    std::size_t digits = 1;  // where the digits of the value start
    int base = 0;            // 0 for an escape that is no number
    if (kind == '0' || (kind >= '1' && kind <= '7' && rest_.size() > 2 && is_octal(rest_[2]))) {
      // "\0" takes up to two more octal digits; "\1" to "\7" need one and take up to two.
      length = 2;
      while (length < 4 && length < rest_.size() && is_octal(rest_[length])) ++length;
      base = 8;
    } else if (kind == 'x' && rest_.size() > 2 && rest_[2] == '{') {
      const std::size_t close = rest_.find('}', 3);
      length = close == std::string_view::npos ? rest_.size() : close + 1;
      digits = 3;
      base = 16;
    } else if (kind == 'x') {
      length = 2;
      while (length < 4 && length < rest_.size() && is_hex(rest_[length])) ++length;
      digits = 2;
      base = 16;
    }
    char32_t value = 0;
    if (base == 0) {
      const bool letter = (kind >= 'a' && kind <= 'z') || (kind >= 'A' && kind <= 'Z');
      value = letter ? 0 : character_at(1);
    }
    for (std::size_t at = digits; base != 0 && at < length && is_hex(rest_[at]); ++at) {
      value = std::min<char32_t>(value * base + hex_value(rest_[at]), kLastScalar + 1);
    }
    copy(length);
    return value;
  }

  // The character that starts at byte `at` of the rest; 0 for one the rest cuts short, which RE2
  // refuses anyway.
  char32_t character_at(std::size_t at) const {
    const std::size_t length = utf8::sequence_length(static_cast<unsigned char>(rest_[at]));
    return at + length <= rest_.size() ? utf8::decode_at(rest_, at) : 0;
  }

  std::string_view rest_;
  std::string out_;
  const std::int64_t max_instructions_;
  const std::int64_t max_parsed_ranges_;
  const bool stand_in_;
  std::vector<Group> groups_;       // the open groups, innermost last; never empty
  std::int64_t parsed_ranges_ = 0;  // ranges RE2 adds to classes parsing what was read
  // form_ranges() of each Perl class, inside a bracket class or not, folding case or not.
  std::array<std::optional<std::int64_t>, 24> form_ranges_;
  bool too_big_ = false;  // the settled estimate passed max_instructions_, or parsed ranges theirs
};

}  // namespace

Result<std::string> rewrite_pattern(std::string_view pattern, std::int64_t max_memory) {
  // RE2 gives two thirds of its memory to the program it compiles, at 8 bytes an instruction
  // or more.
  return Rewriter(pattern, max_memory * 2 / 3 / 8, false).run();
}

std::string parse_stand_in(std::string_view pattern) {
  Result<std::string> stand_in = Rewriter(pattern, kEstimateCeiling, true).run();
  return stand_in ? *std::move(stand_in) : std::string(pattern);
}

}  // namespace quillet
