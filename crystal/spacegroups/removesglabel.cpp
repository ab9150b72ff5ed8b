/*
 * Removes up to three symbol labels from a dialog line and resets their strings to blanks of fixed
 * length.
 */
#include "crystal/spacegroups/removesglabel.h"

#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

void removesglabel(int id, std::string& text1, std::string& text2, std::string& text3, float x1, float x2,
                   float x3, int line) {
  std::string* texts[3] = {&text1, &text2, &text3};
  const float xs[3] = {x1, x2, x3};
  const int lens[3] = {80, 20, 1};
  for (int k = 0; k < 3; ++k) {
    std::string& t = *texts[k];
    if (usedpart(t).empty()) continue;
    // The string must still hold its text here, so it is blanked only afterwards.
    fequestlabelremove(id, xs[k], line, t, "L");
    t = std::string(static_cast<std::size_t>(lens[k]), ' ');
  }
}

}  // namespace vorn
