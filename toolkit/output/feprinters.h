// The system's printers: the list with the default one first, printing a ready file, and the
// printer options of the kit's hard copy.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

constexpr int MaxPrinters = 20;

// names[0..19] (80 characters each, blank past n) get the installed printers, PSPrinter moved
// to the front when the system lists it.
void fegetpsprinters(std::string* names, int& n);
// Prints file on printer: ich 0 when done, else the spooler's error number. A blank printer
// only gets "Sorry - not yet implemented". A successful print on another printer than
// PSPrinter makes it the stored default.
void feprintfile(std::string_view printer, std::string_view file, int& ich);
// The printer options of the hard copy, kept in "vprint.ini" of the installation: ich 0 when
// confirmed, 1 when cancelled.
void feprinter(int& ich);
// Makes the options dialog of the kit this toolkit's dialog.
void installfeprinter();

// The printer line of a dialog: the label "Printer:" at x on line, an edit window holding the
// first name, at least 20 units wide and as wide as the widest name, and an arrow after it.
struct PrinterField {
  int edw = 0, arrow = 0;  // dialog-local numbers
};
// Width of that line from x to the arrow's right edge.
float feprinterfieldwidth(const std::string* names, int n);
PrinterField feprinterfieldmake(int id, float x, int line, const std::string* names, int n);
// After a press on the arrow: the menu of names at the field; a chosen name goes into it and
// the field gets the focus when the loop goes on.
void feprinterfieldmenu(const PrinterField& field, const std::string* names, int n);

}  // namespace vorn
