// Printers of the system: the installed printers and printing a ready file on one of them.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Prints file on printer; 0 when done, otherwise an error number.
int DllPrintFile(std::string_view file, std::string_view printer);
// Fills names[0..count-1] with at most count printer names; the number filled (0 when the
// list cannot be had).
int DllListOfPrinters(std::string* names, int count);

}  // namespace vorn
