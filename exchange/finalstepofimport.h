// The last step of the SHELX and KOVREX imports, and the reflections of a SHELX import.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// mode 0: reflections were written to .m95; 1: the existing .m95 is to become .m91; 2: no
// reflections are converted. Writes .m40, .m50 and .m94 and, unless mode is 2 and when .m95
// exists, has exportm91 make .m91. The files kept at the start of the import are put back
// when a write fails (ErrFlag set then).
void finalstepofimport(int mode, std::string_view program);

// The constant items of an imported .m95 record (flags 1 1, correction factors 1, no angles
// or direction cosines), and one reflection n written to .m91 (unit 91) and .m95 (unit 95):
// its scale group and, when positive, one more datum (the seventh of an XD record).
void importm95constants();
void putimportedreflection(int n, const int* ih, float ri, float rs, int group = 1, float extra = 0.f);
// After n reflections: the progress window closed, the counts of .m94 and .m50 set, and the
// end record " 999" of .m91.
void endimportedreflections(int n);
// The progress text "     n reflections already transformed".
std::string importprogress(int n);

// Keeps copies of the structure's files before an import writes the first of them; the
// next finalstepofimport restores them when it fails (it keeps them itself otherwise).
void keepimportfiles();
// After a failed import: the reflection units closed, the files kept by keepimportfiles put
// back, ErrFlag set.
void restoreimportfiles();

// One record of a SHELX-layout reflection file on unit (line counts its records): false at its
// end (0 0 0 or the end of the file). A record that does not read, ends before its s.u. or
// holds a value not finite or beyond 1e18 is reported with the file and its line (when warn)
// and sets ErrFlag.
bool readshelxreflection(int unit, const std::string& name, int& line, int* ih, float& ri, float& rs, bool warn);

// The reflections of a SHELX import (stem + ".hkl" through the HKLF matrix, rows as given)
// into .m95 and a first .m91, or the old files of the structure, then finalstepofimport.
// code is the import's caller code. Returns false when the user stopped the import (nothing
// is written then).
bool shelxreflections(int code, const std::string& stem, const float* hklf);

}  // namespace vorn
