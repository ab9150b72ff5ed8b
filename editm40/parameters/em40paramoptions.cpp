/*
 * Lets the user choose the kind of displacement parameters and the molecular angle convention, and
 * opens the wave vector dialog when NDimI is above 0. The radio buttons start from cm4 and molecp
 * and are read back after Ok. A changed convention sends the positions of the current phase
 * through newangles, which recomputes their angles from RotMol, before the new flag is stored.
 */
#include "editm40/parameters/em40paramoptions.h"

#include "crystal/model/cm4.h"
#include "crystal/molec.h"
#include "editm40/modulation/em40defwaves.h"
#include "editm40/records/em40getangles.h"
#include "editm40/parameters/em40oklock.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Makes one radio button and returns its number, picked up from cross.CrwLastMade before the next
// button replaces it. Buttons sharing a group number form one choice.
int radio(int id, float x, int line, const char* label, int group) {
  fequestcrwmake(id, x + defsize.CrwXd + 3.f, line, x, line, label, "L", defsize.CrwXd, defsize.CrwYd, 0, group);
  return cross.CrwLastMade;
}

// The angles of position J in the convention axial from its rotation without the frames.
void newangles(int J, int axial) {
  float out[9], in[9], t[9], r[9], det = 0.f;
  // RotMol is taken as Out * R * In, so R needs the inverse of Out on the left and the inverse of
  // In on the right.
  matinv(&molecd.PosFrameOut(1, 1, J), out, det, 3);
  matinv(&molecd.PosFrameIn(1, 1, J), in, det, 3);
  multm(out, &molecd.RotMol(1, 1, J), t, 3, 3, 3);
  multm(t, in, r, 3, 3, 3);
  // The sign is kept apart in PosSign, so it is taken out of the matrix here; PosSign itself stays
  // unchanged.
  if (molecp.PosSign(J) < 0)
    for (float& x : r) x = -x;
  float angles[3];
  em40getangles(r, axial, angles);
  for (int k = 1; k <= 3; ++k) molecp.PosAngles(k, J) = angles[k - 1];
}

}  // namespace

void em40paramoptions(int& ich) {
  constexpr float Width = 220.f;
  const bool modulated = modul.NDimI > 0;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, Width, 0, modulated ? 5 : 3, "Options", 0, colors.ColorLightGray, 0,
                em40oklock());
  fequestlabelmake(id, 5.f, 1, "Atomic displacemt parameters:", "L");
  const int useu = radio(id, 10.f, 2, "use %U", 1);
  const int usebeta = radio(id, 10.f, 3, "use %beta", 1);
  fequestlabelmake(id, Width / 2.f + 5.f, 1, "Rotation angles for molecules:", "L");
  const int axial = radio(id, Width / 2.f + 10.f, 2, "use %axial angles", 2);
  const int euler = radio(id, Width / 2.f + 10.f, 3, "use %Eulerian angles", 2);
  fequestcrwopen(useu, cm4.AdpInB == 0);
  fequestcrwopen(usebeta, cm4.AdpInB != 0);
  fequestcrwopen(axial, molecp.MolAxialAngles == 1);
  fequestcrwopen(euler, molecp.MolAxialAngles != 1);
  // Stays 0 without modulation, and the test in the loop then matches no button.
  int waves = 0;
  if (modulated) {
    fequestlinemake(id, 4);
    fequestbuttonmake(id, Width / 2.f + 10.f, 5, 80.f, defsize.ButYd, "De%fine wave vectors");
    waves = but.ButtonLastMade;
    fequestbuttonopen(waves, 1);
  }
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && waves != 0 && event.CheckNumber == waves) {
      // A result variable of its own, so that leaving the inner dialog does not alter ich of this
      // one.
      int wich = 0;
      em40defwaves(wich);
      fequestbuttonoff(waves);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // The buttons have to be read while the dialog still exists, before fequestremove.
    const int newaxial = crwlogicquest(axial) ? 1 : 0;
    if (newaxial != molecp.MolAxialAngles) {
      // Each molecule owns 20 consecutive position slots, so position 3 of molecule 2 has index
      // 23.
      for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
        for (int j = 1; j <= molecp.NMolPos(m); ++j) newangles((m - 1) * 20 + j, newaxial);
      molecp.MolAxialAngles = newaxial;
    }
    cm4.AdpInB = crwlogicquest(useu) ? 0 : 1;
    // The phase's own copies, which a phase switch brings back.
    if (metrics.KPhase >= 1) {
      molecp.MolAxialAnglesPhase(metrics.KPhase) = molecp.MolAxialAngles;
      cm4.AdpInBPhase(metrics.KPhase) = cm4.AdpInB;
    }
  }
  fequestremove(id);
}

}  // namespace vorn
