// Import of a structure from a KOVREX control file (.ctl) and its SHELX-layout reflections.
#pragma once
#include <string>

namespace vorn {

void zkovrex();

// The reflections of the chosen SHELX-layout file into .m91 and .m95, without transformation
// or floor; the units closed. A damaged record is an Error naming the file and its line: the files kept by
// keepimportfiles are put back and the result is false (ErrFlag set).
bool kovrexreflections(const std::string& name);

}  // namespace vorn
