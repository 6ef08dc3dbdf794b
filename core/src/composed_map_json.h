// A composed map (composed_writer.h) in the forms of the map members: the records of the edit's
// own maps (sourcemap.h) and the JSON of a Source Map revision 3, as sourcemap.h writes it. Its
// x_ fields have no place in those forms.
#pragma once

#include <string>

#include "composed_writer.h"
#include "sourcemap.h"

namespace quillet {

SourceMap as_source_map(ComposedMap map);
std::string composed_map_json(ComposedMap map);

// Its mappings as the flat numbers of SegmentNumbers (mapping.h), for the decoded map objects;
// a segment without a source has the source -1.
NumberedMap as_numbered_map(ComposedMap map);

}  // namespace quillet
