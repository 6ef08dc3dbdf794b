#include "pattern_rewrite.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "unicode_classes.h"
#include "utf8.h"

namespace quillet {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_octal(char c) { return c >= '0' && c <= '7'; }

constexpr bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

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
class Rewriter {
 public:
  // A stand-in keeps the Perl classes as RE2 reads them and refuses nothing for its size.
  Rewriter(std::string_view pattern, std::int64_t max_instructions, bool stand_in)
      : rest_(pattern), max_instructions_(max_instructions), stand_in_(stand_in) {
    out_.reserve(pattern.size());
    groups_.emplace_back();
  }

  Result<std::string> run() {
    while (!rest_.empty()) {
      switch (rest_[0]) {
        case '\\':
          if (starts_with("\\Q")) {
            if (quote()) item(0);
          } else if (unicode_group()) {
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
            groups_.emplace_back();
            copy(1);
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

  // "(?flags)" changes flags for the rest of the group and opens none.
  bool flags_only() {
    if (!starts_with("(?")) return false;
    const std::size_t end = rest_.find_first_not_of("imsU-", 2);
    if (end == std::string_view::npos || rest_[end] != ')') return false;
    copy(end + 1);
    return true;
  }

  // "\p{Name}" or "\pN", and the negated "\P" forms.
  bool unicode_group() {
    if (rest_.size() <= 2 || !(starts_with("\\p") || starts_with("\\P"))) return false;
    if (rest_[2] == '{') {
      copy_through("}", 3);
    } else {
      copy(2 + utf8::sequence_length(static_cast<unsigned char>(rest_[2])));
    }
    return true;
  }

  // Replaces "\s", "\d", "\w" or a capital form by its Unicode form, and yields its cost as an
  // item of its own. Inside a bracket class a complement must be a run of ranges, since classes
  // do not nest.
  std::optional<std::int64_t> perl_class(bool in_class) {
    if (rest_.size() < 2 || rest_[0] != '\\') return std::nullopt;
    namespace sets = unicode_classes;
    const char kind = rest_[1];
    const std::int64_t cost = perl_class_instructions(kind);
    if (cost == 0) return std::nullopt;
    if (stand_in_) {
      // Outside a class any single character stands where a class stands.
      in_class ? append(rest_.substr(0, 2)) : append("a");
      rest_.remove_prefix(2);
      return cost;
    }
    switch (kind) {
      case 'd':
        append("\\p{Nd}");
        break;
      case 'D':
        append("\\P{Nd}");
        break;
      case 's':
        in_class ? append(sets::white_space()) : own_class("[", sets::white_space());
        break;
      case 'S':
        in_class ? append(sets::non_white_space()) : own_class("[^", sets::white_space());
        break;
      case 'w':
        in_class ? append(sets::word()) : own_class("[", sets::word());
        break;
      case 'W':
        in_class ? append(sets::non_word()) : own_class("[^", sets::word());
        break;
    }
    rest_.remove_prefix(2);
    return cost;
  }

  void append(std::string_view text) {
    if (!too_big_) out_ += text;
  }

  // `open` is "[" or "[^".
  void own_class(std::string_view open, std::string_view body) {
    append(open);
    append(body);
    append("]");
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
          copy(close + 2);
          continue;
        }
      }
      if (unicode_group()) continue;
      const char kind = rest_.size() >= 2 ? rest_[1] : 0;
      if (perl_class(true)) {
        only_class = kind;
        continue;
      }
      class_character();
      if (rest_.size() >= 2 && rest_[0] == '-' && rest_[1] != ']') {
        copy(1);
        // A range ends in one character; a Perl class standing here is refused by RE2 as a bad
        // escape, and copied unchanged it still is.
        class_character();
      }
    }
    copy(1);
    if (items != 1 || only_class == 0) return 0;
    // A complement's kind is the same letter in the other case.
    return perl_class_instructions(negated ? static_cast<char>(only_class ^ 0x20) : only_class);
  }

  // One character of a class: a literal character or an escape, whose extent decides whether a
  // "-" after it starts a range.
  void class_character() {
    if (rest_[0] != '\\') {
      copy(utf8::sequence_length(static_cast<unsigned char>(rest_[0])));
      return;
    }
    if (rest_.size() < 2) {
      copy(1);
      return;
    }
    const char kind = rest_[1];
    if (kind == '0' || (kind >= '1' && kind <= '7' && rest_.size() > 2 && is_octal(rest_[2]))) {
      // "\0" takes up to two more octal digits; "\1" to "\7" need one and take up to two.
      std::size_t length = 2;
      while (length < 4 && length < rest_.size() && is_octal(rest_[length])) ++length;
      copy(length);
    } else if (kind == 'x' && rest_.size() > 2 && rest_[2] == '{') {
      copy_through("}", 3);
    } else if (kind == 'x') {
      std::size_t length = 2;
      while (length < 4 && length < rest_.size() && is_hex(rest_[length])) ++length;
      copy(length);
    } else {
      copy(1 + utf8::sequence_length(static_cast<unsigned char>(kind)));
    }
  }

  std::string_view rest_;
  std::string out_;
  const std::int64_t max_instructions_;
  const bool stand_in_;
  std::vector<Group> groups_;  // the open groups, innermost last; never empty
  bool too_big_ = false;       // the settled part of the estimate passed max_instructions_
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
