// A map's source resolved against its source root, as the JavaScript map consumers
// (@jridgewell/trace-mapping, through @jridgewell/resolve-uri) resolve it for a map read with no
// URL of its own: the root, when there is one, joined with "/", then the path normalized ("."
// segments dropped, each ".." taking away the segment before it, or kept at the start of a
// relative path). URLs with a scheme, scheme-relative URLs and absolute paths keep their kind,
// and lose any ".." above their root. Composed maps must name their sources exactly as those
// consumers do: sources that resolve alike are one source of the composed map.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

std::string resolve_source(std::string_view source, const std::optional<std::string>& source_root);

}  // namespace quillet
