// The readers of the twelve powder-pattern formats of the import, and the record format of
// .m92 fitted to the points read.
#pragma once
#include <string_view>

namespace vorn {

// Formats: 1 MAC, 2 GSAS, 3 Riet7, 4 FullProf, 5 ILL, 6 Old D1A, 7 Saclay, 8 PSI, 9 m92,
// 10 cpi, 11 uxd, 12 free format.
constexpr int PwdNFormats = 12;
extern const char* const PwdFormatLabel[PwdNFormats];
extern const char* const PwdFormatExtension[PwdNFormats];

enum class PatternRead { Done, NotOpened, Failed, Abandoned };

// Reads the pattern on unit (opened "old" by the caller) into pwdp, starting NPnts at 0, with
// the progress window; unit is closed on a failure. Failed: a reading error or too many points
// was reported; Abandoned: a uxd header without step or start was reported.
PatternRead pwdreadpattern(int unit, int format);

// formc.FormatM92 fitted to the points of pwdp: "(fw.d,2fw.d)".
void pwdfitformat92();

}  // namespace vorn
