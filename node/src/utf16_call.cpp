/*
 * Joins a member's name and its values into the call text of a failure, like slice(1, 4).
 */
#include "utf16_call.h"

namespace quillet::binding {

std::string utf16_call(std::string_view name, std::initializer_list<std::string> values) {
  std::string text(name);
  text += '(';
  for (const std::string& value : values) {
    if (text.back() != '(') text += ", ";
    text += value;
  }
  text += ')';
  return text;
}

}  // namespace quillet::binding
