// Options of the kit's printer device: the printer its copies go to, chosen in a small dialog
// and kept in an options file (one line "printer: NAME").
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Names the options file and takes the printer from it when it holds one.
void igrhardcopyselfile(std::string_view file);
// The options dialog; flags are accepted and not read. An accepted dialog makes its printer
// the device's printer.
void whardcopyoptions(int flags);
// 4: the exit button of the last options dialog, 1 accepted, 2 cancelled; 0 for other items.
int winfodialog(int item);
// Writes the options into FILE (through a copy renamed into place); the kit error is set when
// it cannot be written.
void igrhardcopyoptsave(std::string_view file);
// The printer of the device, blank when none was chosen.
std::string kitprinter();

// The dialog is drawn above the kit: given the current printer, true with the chosen one.
// Without one the options dialog counts as cancelled.
using KitPrinterDialog = bool (*)(std::string& printer);
void kitsetprinterdialog(KitPrinterDialog dialog);

}  // namespace vorn
