// Loading of the reciprocal-layer viewer's reflection list from .m95 or .m83.
#pragma once
#include <string>

namespace vorn {

// The list for preces.ValueKind; ok 1 on success, 0 when the file is missing or cannot be
// opened. A confirmed break leaves with ErrFlag set; a failing .m95 header returns with the
// list as it was.
void readvalue(int& ok);

// The structure's file with this extension (".m95").
std::string layerfile(const char* extension);

}  // namespace vorn
