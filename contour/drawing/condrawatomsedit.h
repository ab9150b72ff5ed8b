// Drawatom commands as text, and their editor.
#pragma once
#include <string>

namespace vorn {

// The form of the Atoms edit dialog: its three fields and the command they hold.
struct Drawatomquest {
  int AtomEdw = 0, ColourEdw = 0, LimitEdw = 0;
  int Colour = 0;     // 0 the default colour, else the index in the colour table
  float Limit = 2.f;  // bond limit in A
  std::string AtomText = std::string(80, ' ');
};
extern Drawatomquest drawatomquest;

// The text of command i; the atom word is stored with a capital first letter.
void conmakedrawatstring(int i, std::string& s);
// The editor's callbacks: a command into the form, the form into a command.
void condrawatomreadcommand(const std::string& line, int& ich);
void condrawatomwritecommand(std::string& line, int& ich);
void condrawatomsedit();

}  // namespace vorn
