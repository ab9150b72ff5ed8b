// The atom-selection dialogs: any number of names of a list, or a single one, 50 names a page.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// sel (1..n) in and out; reset non-zero clears it first. types (1..n): atom type of each name
// in the current phase, types[0] = 0 when the list has none. ich 0 Ok; otherwise (Esc, or an
// empty list) sel is as it came in.
void selatoms(std::string_view title, const std::string* names, bool* sel, const int* types, int n,
              int reset, int& ich);
// chosen in: the name shown selected; out: the one selected when the dialog was confirmed or
// its page left, unchanged after Esc.
void seloneatom(std::string_view title, const std::string* names, int& chosen, int n, int& ich);

// Fills the atom-selection slot of the crystallographic library with these two.
void installatomselection();

}  // namespace vorn
