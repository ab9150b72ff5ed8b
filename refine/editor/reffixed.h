// The dialog of the "fixed" commands of the refine block, and the symmetry tests that decide
// whether it offers to fix the origin.
#pragma once
#include <string>

namespace vorn {

struct Fixedquest {
  int FixedEdwAtoms = 0, FixedEdwValue = 0;
  int FixedKind = 1;         // 1..8; 0 after a line with an unknown code word
  std::string FixedAtoms;    // 256
  float FixedDlgValue = 0.f; // the value of kind 8
  int FixedCrwFirst = 0;     // the radio button of kind 1; kind k is FixedCrwFirst + k - 1
  bool FixedOffered[8] = {};
};
extern Fixedquest fixedquest;

void reffixed();
void reffixedreadcommand(const std::string& command, int& ich);
void reffixedwritecommand(std::string& command, int& ich);
// The atoms or parameters of a kind checked (and normalised in place); message blank when they
// are acceptable. Kind 0 is checked as the atom kinds.
void reffixedcheck(std::string& text, int kind, std::string& message);

// True when the current phase has a direction along which no operator moves the origin.
bool polaraxis();
// True when no operator of the current phase reverses the fourth coordinate.
bool polarx4axis();

}  // namespace vorn
