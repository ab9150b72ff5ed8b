// The dialog of the "bondval" commands of the "dist" block: a pair of atom types with the
// bond-valence coefficients r0 and b, typed or looked up in the installation's table.
#pragma once
#include <string>

namespace vorn {

struct Bondvalquest {
  int TypeEdw = 0;  // the first type field; the second is the next window
  int R0Edw = 0, BEdw = 0;
  int TypeArrows = 0;  // up and down arrow of type 1, then those of type 2
  int FromFile = 0;    // the From-file button
  float R0 = 2.f, B = 0.37f;
  std::string Type1 = "  ", Type2 = "  ";
};
extern Bondvalquest bondvalquest;
void resetbondvalquest();

void dstbondval();
void dstbondvalreadcommand(const std::string& command, int& ich);
void dstbondvalwritecommand(std::string& command, int& ich);
// The From-file look-up of the pair in the fields: r0 and b from a chosen table line.
void dstbondvalfromfile();

}  // namespace vorn
