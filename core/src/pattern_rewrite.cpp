#include "pattern_rewrite.h"

#include <algorithm>

#include "unicode_classes.h"
#include "utf8.h"

namespace quillet {
namespace {

constexpr bool is_octal(char c) { return c >= '0' && c <= '7'; }

constexpr bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One left-to-right pass that copies the pattern into `out_`, replacing the Perl classes.
class Rewriter {
 public:
  explicit Rewriter(std::string_view pattern) : rest_(pattern) { out_.reserve(pattern.size()); }

  Result<std::string> run() {
    while (!rest_.empty()) {
      switch (rest_[0]) {
        case '\\':
          if (starts_with("\\Q")) {
            quote();
          } else if (!unicode_group() && !perl_class(false)) {
            // Any other escape is two bytes here, so "\\s" stays a backslash and an "s".
            copy(2);
          }
          break;
        case '[':
          bracket_class();
          break;
        case '(':
          if (!flags_only()) {
            if (++depth_ > kMaxGroupNesting) return fail(ErrorKind::RegexSyntax);
            copy(1);
          }
          break;
        case ')':
          if (depth_ > 0) --depth_;
          copy(1);
          break;
        default:
          copy(1);
      }
    }
    return std::move(out_);
  }

 private:
  bool starts_with(std::string_view prefix) const { return rest_.starts_with(prefix); }

  void copy(std::size_t bytes) {
    bytes = std::min(bytes, rest_.size());
    out_.append(rest_.substr(0, bytes));
    rest_.remove_prefix(bytes);
  }

  // Copies up to and including the first `closing` found from byte `from` on, or to the end.
  void copy_through(std::string_view closing, std::size_t from) {
    const std::size_t at = rest_.find(closing, from);
    copy(at == std::string_view::npos ? rest_.size() : at + closing.size());
  }

  // "\Q" quotes everything up to "\E" or the end of the pattern.
  void quote() { copy_through("\\E", 2); }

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

  // Replaces "\s", "\d", "\w" or a capital form by its Unicode form. Inside a bracket class a
  // complement must be a run of ranges, since classes do not nest.
  bool perl_class(bool in_class) {
    if (rest_.size() < 2 || rest_[0] != '\\') return false;
    namespace sets = unicode_classes;
    switch (rest_[1]) {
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
      default:
        return false;
    }
    rest_.remove_prefix(2);
    return true;
  }

  void append(std::string_view text) { out_ += text; }

  // `open` is "[" or "[^".
  void own_class(std::string_view open, std::string_view body) {
    out_ += open;
    out_ += body;
    out_ += ']';
  }

  // A bracket class, read item by item as RE2 reads it: a "]" right after the opening (and
  // its "^") is a literal, and so is a "-" that cannot make a range.
  void bracket_class() {
    copy(1);
    if (starts_with("^")) copy(1);
    bool first = true;
    while (!rest_.empty() && (rest_[0] != ']' || first)) {
      first = false;
      if (starts_with("[:")) {
        const std::size_t close = rest_.find(":]", 2);
        if (close != std::string_view::npos) {
          copy(close + 2);
          continue;
        }
      }
      if (unicode_group() || perl_class(true)) continue;
      class_character();
      if (rest_.size() >= 2 && rest_[0] == '-' && rest_[1] != ']') {
        copy(1);
        // A range ends in one character; a Perl class standing here is refused by RE2 as a bad
        // escape, and copied unchanged it still is.
        class_character();
      }
    }
    copy(1);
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
  int depth_ = 0;
};

}  // namespace

Result<std::string> rewrite_pattern(std::string_view pattern) { return Rewriter(pattern).run(); }

}  // namespace quillet
