// The dialogs of the "equation" and "restric" commands of the refine block.
#pragma once
#include <string>

namespace vorn {

struct Equationquest {
  int EquationCrwForAtoms = 0;
  int EquationCrwOrtho = 0;  // 0 when the structure has no orthogonalised functions
  int EquationEdwAtoms = 0, EquationEdwText = 0;
  bool EquationForAtoms = false;
  bool EquationOrtho = true;  // ":" (as the waves are kept on M40); false "%"
  std::string EquationAtoms, EquationText;  // 256 each
};
extern Equationquest equationquest;

struct Restricquest {
  int RestricEdwAtoms = 0;
  int RestricLevel = 1;      // first "Make identical:" item set: 1 coordinates .. 4 none
  int RestricOccupancy = 4;  // 1 identically, 2 complementary, 3 overall sum, 4 not restricted
  std::string RestricAtoms;  // 256
  int RestricCrwItem[3] = {};        // the three "Make identical:" boxes, 0 when not made
  int RestricCrwOccupancy[4] = {};   // the four occupancy buttons, 0 when not made
};
extern Restricquest restricquest;

void refequation();
void refequationreadcommand(const std::string& command, int& ich);
void refequationwritecommand(std::string& command, int& ich);
// message blank when the equation parses and its bracketed names exist.
void refequationcheck(const std::string& text, std::string& message);

void refrestric();
void refrestricreadcommand(const std::string& command, int& ich);
void refrestricwritecommand(std::string& command, int& ich);
// The restriction type of an occupancy choice and level, and back.
int refrestrictype(int occupancy, int level);
void refrestricchoice(int type, int& occupancy, int& level);

}  // namespace vorn
