// The "contour" block of the command file: defaults, the upgrade of the older layout, the
// plane list and the commands of the displayed map.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Keyword slots of the block.
enum ContourKey {
  ConKeyDrawAtom = 11,
  ConKeyPntPlane,
  ConKeyDltPlane,
  ConKeyScpPlane,
  ConKeyShfPlane,
  ConKeyXtpCurve,
  ConKeyPntCurve,
  ConKeyPlane,
  ConKeyEndPlane
};

// The keyword table in the reader and the values in concmd.
void defaultbasiccontour();
// defaultbasiccontour and the defaults of the drawatom, curve and plane records.
void defaultcontour();
// The lines of a command file with every "contour" block in the older layout converted
// (sub-blocks "##plane", "##draw", "##curve", "##end"); converted tells whether anything
// changed. A block that reaches the end of the file before its "end" is left as it is.
std::vector<std::string> convertcontourblocks(const std::vector<std::string>& lines, bool& converted);
// Upgrades the block of .l51 (and .m50) when needed; NPlanes and PlaneName from it.
void nacticontour();
// The commands that apply to the displayed map into conplane, concurv and drawatc.
void conreadkeys();
// One drawatom command line into slot n of drawatc; n decreased when the command is dropped.
void conreaddrawatstring(const std::string& text, int& n, int length);

}  // namespace vorn
