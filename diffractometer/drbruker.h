// Tools for the data of a Bruker diffractometer: the menu, and the search of a reflection in a
// .mul file of integrated reflections.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The directory of the last .mul file chosen in this run, blank at first.
struct Drbrukerkeep {
  std::string MulDir = std::string(128, ' ');
};
extern Drbrukerkeep drbrukerkeep;
void resetdrbrukerkeep();

// One reflection record of a .mul file.
struct MulRecord {
  int h[3] = {};
  float x[2] = {};
  int run = 0;
  float observed[3] = {}, predicted[3] = {};
  float a[4] = {};  // A1 .. A4
  int scanaxis = 0;  // 2 omega, else phi
  int overlap = 0;   // negative: overlaps a neighbouring record
};
// False for a comment ("!"), a blank line and a line that does not fit the columns.
bool mulrecordread(const std::string& line, MulRecord& r);
// The frame base of a chosen name: up to its first "_", else its first ".", else whole.
std::string mulframebase(const std::string& name);
// The six lines of a found record, its partner (nullptr: none) and the frame base.
std::vector<std::string> mullines(const MulRecord& found, const MulRecord* partner, const std::string& base);

// The search on a chosen file (after the file selection); the file name as chosen.
void drbrukermulrun(const std::string& name);
void drbrukermul();
void drbruker();

}  // namespace vorn
