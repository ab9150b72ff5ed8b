// Hard copy of the drawing into a file: everything drawn between feopenhc and feclosehc.
#pragma once
#include <string_view>

namespace vorn {

// Type 2 PostScript, 5 encapsulated PostScript, into the file NAME. Types 1, 3 and 4 (HPGL,
// PCX, metafile) and 10 (a system printer) are not available yet and start nothing.
void feopenhc(int type, std::string_view name);
void feclosehc();

}  // namespace vorn
