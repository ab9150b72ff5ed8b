// Header and status lines of the main window.
#include "toolkit/draw/febottominfo.h"

#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/ferewritestring.h"

namespace vorn {

namespace {
// The texts last written, kept at full field length so that they can be compared with newly padded
// ones and erased at their full width.
std::string header = std::string(80, ' ');
std::string bottom = std::string(256, ' ');
}  // namespace

void feheaderinfo(std::string_view text) {
  const std::string neu = tofield(text, 80);
  const float x = worksp.XCenGrWin, y = (worksp.YMaxBasWin + worksp.YMaxGrWin) * .5f;
  // The old text has to be erased before its record is replaced. An unchanged text is not erased
  // but is still written again.
  if (neu != header) fetexterase(0, x, y, header, "C", colors.ColorLightGray);
  feoutst(0, x, y, neu, "C", colors.ColorBlack);
  header = neu;
}

void febottominfo(std::string_view text) {
  // Without graphics the remembered line is left as it was.
  if (!baskeys.GraphicsOn) return;
  std::string line;
  if (usedpart(text).empty()) {
    std::string where(usedpart(baskeys.CurrentDir));
    if (file.StructureNameLen < 1)
      where += "---";
    else
      where += file.StructureName.substr(0, static_cast<std::size_t>(file.StructureNameLen));
    std::string cut;
    fecutname(where, cut, 65, 1);
    line = "Structure: " + std::string(usedpart(cut));
  } else if (usedpart(text) == "#prazdno#") {
    line = "";
  } else {
    line = std::string(text.substr(0, 256));
  }
  line = tofield(line, 256);
  // Both sides are padded to 256, so trailing blanks alone cause no redraw.
  if (line == bottom) return;
  fetexterase(0, 5.f, worksp.YBottomText, bottom, "L", colors.ColorLightGray);
  feoutst(0, 5.f, worksp.YBottomText, line, "L", colors.ColorBlack);
  bottom = line;
}

const std::string& feheadershown() { return header; }
const std::string& febottomshown() { return bottom; }

// Only the records are blanked; the screen is not touched, and the next febottominfo with a text
// that is not blank draws it.
void resetinfolines() {
  header = std::string(80, ' ');
  bottom = std::string(256, ' ');
}

}  // namespace vorn
