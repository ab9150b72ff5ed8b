// The dialog of the restraint commands "distfix", "anglefix" and "torsfix" of the refine block.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

struct Restrainquest {
  int RestrainNAtoms = 2;  // atoms per group: 2 distfix, 3 anglefix, 4 torsfix
  int RestrainEdwValue = 0, RestrainEdwSu = 0, RestrainEdwAtoms = 0;
  float RestrainValue = 1.5f, RestrainSu = 0.001f;
  std::string RestrainAtoms;     // 256: the groups as last read or checked
  bool RestrainUseValue = true;  // false: restrained to the refined value
  std::string RestrainKeyword = "distfix";
  // The radio buttons of a modulated structure (0 when not made) and the "->" mark.
  int RestrainCrwValue = 0, RestrainCrwRefined = 0;
  float RestrainArrowX = 0.f;
  int RestrainArrowLine = 0;
  bool RestrainArrowShown = false;
};
extern Restrainquest restrainquest;

// keyword "distfix" or "anglefix"; anything else is taken as "torsfix".
void refrestrain(std::string_view keyword);
// The state to the defaults of keyword (as refrestrain takes it), without a dialog.
void refrestrainsetkeyword(std::string_view keyword);
void refrestrainreadcommand(const std::string& command, int& ich);
void refrestrainwritecommand(std::string& command, int& ich);
// The atom groups of text checked and normalised into RestrainAtoms; message blank when they
// are acceptable.
void refrestraincheckatomstring(const std::string& text, std::string& message);

}  // namespace vorn
