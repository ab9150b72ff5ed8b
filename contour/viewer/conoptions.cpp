// Drawing options and the button states of the Contour window.
#include "contour/viewer/conoptions.h"

#include <algorithm>
#include <string>

#include "contour/contour.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// The % marks are dropped before measuring, so that a field placed 5 units after the label stands
// right behind its text.
float labelwidth(std::string_view label) {
  std::string s(label);
  s.erase(std::remove(s.begin(), s.end(), '%'), s.end());
  return fetxlength(s);
}

void setbutton(int i, bool on) {
  // A number of zero or less stands for a button that was not made, and nothing is done for it.
  if (i <= 0) return;
  if (on)
    fequestbuttonoff(i);
  else
    fequestbuttondisable(i);
}

}  // namespace

void conoptions() {
  const bool modulated = modul.NDimI > 0;
  int id = nextquestid();
  // The occupancy cut-off has a row of its own only for a modulated structure, hence five rows
  // instead of four.
  fequestcreate(id, -1.f, -1.f, 200.f, 0, modulated ? 5 : 4, "Options", 0, colors.ColorLightGray, 0, 0);
  int line = 1;
  const char* locate = "Maximal %distance to locate atoms";
  // Both edit fields start at this x, measured from the distance label, so they stand in one
  // column.
  const float xe = 5.f + labelwidth(locate) + 5.f;
  fequestedwmake(id, 5.f, line, xe, line, locate, "L", 30.f, defsize.EdwYd, 0);
  // The number has to be taken at once, because the next field made overwrites EdwLastMade.
  const int distance = edw.EdwLastMade;
  fequestrealedwopen(distance, mapy.LocateDistance, false, false);
  int occupancy = 0;
  if (modulated) {
    ++line;
    fequestedwmake(id, 5.f, line, xe, line, "%Occupancy cut-off", "L", 30.f, defsize.EdwYd, 0);
    occupancy = edw.EdwLastMade;
    fequestrealedwopen(occupancy, zaklc.OccCutoff, false, false);
  }
  ++line;
  fequestlabelmake(id, 100.f, line, "Drawing model", "C");
  ++line;
  const char* ball = "%Ball-and-stick";
  const char* wires = "%Wires";
  fequestcrwmake(id, 5.f, line, 5.f + labelwidth(ball) + 5.f, line, ball, "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
  const int ballbox = cross.CrwLastMade;
  fequestcrwmake(id, 105.f, line, 105.f + labelwidth(wires) + 5.f, line, wires, "L", defsize.CrwXd, defsize.CrwYd, 0,
                 1);
  const int wirebox = cross.CrwLastMade;
  // The two boxes show one value: DrawModel 1 ticks the first and any other value the second. Only
  // the first is read back, giving 1 or 2.
  fequestcrwopen(ballbox, drawatc.DrawModel == 1);
  fequestcrwopen(wirebox, drawatc.DrawModel != 1);
  ++line;
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line,
                 "Do not draw bonds between atoms of %identical atomic types", "L", defsize.CheckXd, defsize.CheckYd, 0,
                 0);
  const int samebox = cross.CrwLastMade;
  fequestcrwopen(samebox, drawatc.NoSameTypeBonds != 0);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The shared settings change only when the loop ends with 0; otherwise they keep their old
  // values. The occupancy field is read under the same condition as it was made.
  if (ich == 0) {
    fequestrealfromedw(distance, mapy.LocateDistance);
    if (modulated) fequestrealfromedw(occupancy, zaklc.OccCutoff);
    drawatc.DrawModel = crwlogicquest(ballbox) ? 1 : 2;
    drawatc.NoSameTypeBonds = crwlogicquest(samebox) ? 1 : 0;
  }
  fequestremove(id);
}

void conupdatemapsbuttons() {
  bool previous = false, next = false;
  // One axis with room is enough. With limits 1 to 10 and section 1 drawn, M- is disabled and M+
  // enabled; Go to needs a section in either direction.
  for (int k = 1; k <= std::min(modul.NDim - 2, 4); ++k) {
    if (mapy.SecIndexDrawn(k) > mapy.SumFrom(k)) previous = true;
    if (mapy.SecIndexDrawn(k) < mapy.SumTo(k)) next = true;
  }
  setbutton(conquest.MainButton(5), previous);
  setbutton(conquest.MainButton(6), next);
  setbutton(conquest.MainButton(7), previous || next);
  setbutton(conquest.AtomsButton, drawatc.NDrawAtom >= 1);
}

}  // namespace vorn
