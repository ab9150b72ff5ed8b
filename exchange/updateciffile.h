// Upkeep of the CIF item list from a DDL1 dictionary: new data names join the class of their
// prefix or a new class; "cif_new.dat" replaces the installation's list when the user agrees.
#pragma once
#include <string>

namespace vorn {

// Asks for the dictionary ("*.dic") and brings the item list up to date from it.
void updateciffile();
// The same from the named dictionary file.
void updateciffilefrom(const std::string& dictionary);

}  // namespace vorn
