// The texts of a composed map (composed_writer.h) in the forms of the map members: the JSON of a
// Source Map revision 3 and the JSON of the decoded map, as sourcemap.h writes them for the
// edit's own map. The ignore list, debug id and x_ fields have no place in those forms.
#pragma once

#include <string>

#include "composed_writer.h"

namespace quillet {

std::string composed_map_json(ComposedMap map);

// The decoded form's mappings hold segments of one, four or five relative numbers, as the
// composed map's segments have them.
std::string composed_decoded_map_json(ComposedMap map);

}  // namespace quillet
