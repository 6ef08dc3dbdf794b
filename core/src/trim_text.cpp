/*
 * Each trim fetches the compiled pattern once, then tests one character at a time from its own end
 * and cuts the view at the first one the pattern keeps.
 */
#include "trim_text.h"

#include "utf8.h"

namespace quillet {

Result<std::string_view> trim_start_text(std::string_view text, LazyTrimPattern& pattern) {
  if (text.empty()) return text;
  const Result<const TrimPattern*> compiled = pattern.get();
  if (!compiled) return std::unexpected(compiled.error());
  std::size_t start = 0;  // bytes
  while (start < text.size()) {
    // Only a lead byte gives a length, so `start` must stay on a character boundary.
    const std::size_t length = utf8::sequence_length(static_cast<unsigned char>(text[start]));
    if (!(*compiled)->removes(text.substr(start, length))) break;
    start += length;
  }
  // If everything was removed, `start` equals the size, which substr accepts, giving an empty
  // view.
  return text.substr(start);
}

Result<std::string_view> trim_end_text(std::string_view text, LazyTrimPattern& pattern) {
  if (text.empty()) return text;
  const Result<const TrimPattern*> compiled = pattern.get();
  if (!compiled) return std::unexpected(compiled.error());
  std::size_t end = text.size();  // bytes
  while (end > 0) {
    // For "aé", `end` is 3 and byte 2 is a continuation, so `start` becomes 1 and both bytes of
    // "é" are tested together.
    const std::size_t start = utf8::previous_boundary(text, end);
    if (!(*compiled)->removes(text.substr(start, end - start))) break;
    end = start;
  }
  return text.substr(0, end);
}

}  // namespace quillet
