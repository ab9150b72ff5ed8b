/*
 * Builds and reopens rows that show a parameter's name, value and key as kdoco and keys.Key give
 * them at that moment. Edited values are not written back here. The setters for several rows count
 * up from the number of the first window or box.
 */
#include "editm40/parameters/em40parrows.h"

#include <string>

#include "crystal/model/keys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "refine/commands/kdoco.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

void named(int k, std::string& name, float& value) {
  std::string owner;
  float sigma = 0.f;
  value = 0.f;
  kdoco(k, owner, name, 1, value, sigma);
  name = std::string(usedpart(name));
}

}  // namespace

void em40makeparrow(int id, float xl, float xe, int line, int k, int& iedw, int& icrw) {
  std::string name;
  float value = 0.f;
  named(k, name, value);
  femakeparedwcrw(id, xl, xe, line, name, value, keys.Key(k) != 0, false, iedw, icrw);
}

void em40openparrow(int id, int iedw, int icrw, int k) {
  std::string name;
  float value = 0.f;
  named(k, name, value);
  feopenparedwcrw(id, iedw, icrw, name, value, keys.Key(k) != 0, false);
}

void em40closeparrow(int iedw, int icrw) {
  fequestedwclose(iedw);
  fequestcrwclose(icrw);
}

void em40makekeybuttons(int id, float width, int line, std::string_view fix, int& first) {
  const std::string_view labels[3] = {"%Refine all", fix, "Re%set"};
  // 170 is three buttons of 50 and two gaps of 10; a width of 220 puts them at 25, 85 and 145.
  float x = (width - 170.f) / 2.f;
  for (int b = 0; b < 3; ++b) {
    fequestbuttonmake(id, x, line, 50.f, defsize.ButYd, labels[b]);
    if (b == 0) first = but.ButtonLastMade;
    fequestbuttonopen(but.ButtonLastMade, 1);
    x += 60.f;
  }
}

// The n boxes must have been made one after another, since box k is taken as icrw + k.
void em40setkeyboxes(int icrw, int n, bool on) {
  for (int k = 0; k < n; ++k) fequestcrwopen(icrw + k, on);
}

void em40setvalues(int iedw, int n, float x) {
  for (int k = 0; k < n; ++k) fequestrealedwopen(iedw + k, x, false, false);
}

}  // namespace vorn
