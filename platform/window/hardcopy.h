// Hard copy of the drawing into a file or onto a printer: everything drawn between feopenhc
// and feclosehc.
#pragma once
#include <string_view>

namespace vorn {

// Type 1 HPGL, 2 PostScript, 3 PCX, 4 Windows metafile, 5 encapsulated PostScript, into the
// file NAME; 10 a PostScript page for the printer chosen in the printer dialog (cancelling it
// starts nothing). ErrFlag is 1 when the copy could not be started. Other types do nothing.
void feopenhc(int type, std::string_view name);
// The printer dialog of type 10 lives above the platform: ich 0 when confirmed, 1 when
// cancelled. Without one a printer copy counts as cancelled.
using HardCopyPrinterDialog = void (*)(int& ich);
void fesethcprinterdialog(HardCopyPrinterDialog dialog);
// Completes the file or prints the page; a file that could not be written or a print that
// failed is reported.
void feclosehc();

}  // namespace vorn
