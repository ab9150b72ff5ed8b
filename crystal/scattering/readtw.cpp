/*
 * Asks for the twinning matrices one dialog at a time and stores each accepted matrix together
 * with its inverse. A second dialog can build a rotation matrix from an axis and an angle; its
 * result only fills the row fields of the first, so it passes the same checks as typed numbers.
 * Both dialogs run a loop around fequestevent and learn what happened from the shared event block.
 * Matrices are held by columns but shown and typed by rows, so the indices change at each passage
 * between fields and arrays.
 */
#include "crystal/scattering/readtw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/metrics/recip.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/fepc.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/blocks/updownc.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Brings a line to exactly 75 characters, padding a short one with blanks and cutting a longer
// one.
std::string infoline(std::string_view text) {
  std::string s(text);
  s.resize(75, ' ');
  return s;
}

std::string celltext(const float* cell) {
  std::string s;
  recwrite("(3f9.3,3f9.2)", {recarr(cell, 6)}, s);
  return infoline(s);
}

// Turns the absolute index of the OK button into its number within the dialog, the form that
// CheckNumber is compared with: index 12 with ButtonFr 11 gives 2.
int okbutton() { return quest.OkButton - but.ButtonFr + 1; }

// A handled check point: the loop goes on with the focus where it was.
void handled() {
  // With an edit window in focus both its absolute index and its number in the dialog are
  // restored: focus 14 with EdwFr 12 gives number 3. Without a focus the event is cleared.
  const int f = quest.QuestEdwFocus;
  event.EventType = f > 0 ? kEventEditWindow : kEventNone;
  event.EventNumber = f > 0 ? f - edw.EdwFr + 1 : 0;
  event.EventNumberAbs = f;
}

}  // namespace

// tw and twinv hold nine floats for each of the ntw matrices. With a single phase the loop starts
// at 2 and matrix 1 is left as the caller set it; with several phases matrix 1 is asked for too,
// along with its phase.
void readtw(float* tw, float* twinv, int ntw, const float* cell, int& ich) {
  ich = 0;
  infow.TextInfo(1) = infoline("               Original cell parameters:");
  infow.TextInfo(3) = infoline("                 Twin cell parameters:");
  float g[9];
  // The metric tensor depends on the original cell alone, so one calculation serves all the
  // matrices.
  cpnamt(cell, g);
  const int nphase = metrics.NPhase;
  const bool phases = nphase > 1;
  for (int t = phases ? 1 : 2; t <= ntw; ++t) {
    float* m = tw + 9 * (t - 1);
    std::string number;
    recwrite("(i2)", {t}, number);
    const std::string title = number + nty(t) + " twinning matrix";
    const float xl = 5.f, xe = 10.f + fetxlength("XXXXXXX");
    const float w = std::max(xe + 80.f + 5.f, 10.f + fetxlength(title));
    const float we = w - xe - 5.f;
    int id = nextquestid();
    fequestcreate(id, -1.f, 30.f, w, 0, phases ? 5 : 4, title, 1, colors.ColorLightGray, 0, 0);
    int rowedw[3];
    for (int i = 1; i <= 3; ++i) {
      const std::string label = "%" + std::to_string(i) + nty(i) + " row";
      fequestedwmake(id, xl, i, xe, i, label, "L", we, defsize.EdwYd, 0);
      rowedw[i - 1] = edw.EdwLastMade;
      // Picks a row out of the column storage: row 2 is made of m[1], m[4] and m[7].
      const float row[3] = {m[i - 1], m[i + 2], m[i + 5]};
      fequestrealaedwopen(rowedw[i - 1], row, 3, false, false);
    }
    const std::string special = "%Use special matrix";
    const float bw = 10.f + fetxlengthunder(special);
    fequestbuttonmake(id, (w - bw) * .5f, 4, bw, defsize.ButYd, special);
    const int specialbutton = but.ButtonLastMade;
    fequestbuttonopen(specialbutton, 1);
    int phaseedw = 0, arrow = 0;
    if (phases) {
      const float wp = 50.f;
      fequestedwmake(id, xl, 5, xe, 5, "%Phase", "L", wp, defsize.EdwYd, 0);
      phaseedw = edw.EdwLastMade;
      // The clamp keeps the name lookup within the phases; a stored value of 0 shows phase 1.
      const int kp = std::clamp(twin.KPhaseTwin(t), 1, nphase);
      fequeststringedwopen(phaseedw, metrics.PhaseName(kp));
      fequestupdownmake(id, fexpixround(xe + wp + 2.f), 5, defsize.UpDownXd, defsize.UpDownYd, "down");
      arrow = updownc.UpDownLastMade;
      fequestupdownopen(arrow, 1);
    }
    bool accepted = false;
    // The first call to fequestevent gets flag 0 and the later ones 1.
    for (int flag = 0;; flag = 1) {
      fequestevent(id, flag, ich);
      if (event.CheckType == kCheckEnded) break;
      if (event.CheckType == kEventButton && event.CheckNumber == okbutton()) {
        // Works on local copies, so tw and twinv stay unchanged until the user confirms.
        float t3[9], tinv[9], det = 0.f;
        for (int i = 0; i < 3; ++i) {
          float row[3];
          fequestrealafromedw(rowedw[i], row);
          for (int j = 0; j < 3; ++j) t3[3 * j + i] = row[j];
        }
        matinv(t3, tinv, det, 3);
        // The limit also turns down matrices that are invertible but shrink the volume too far,
        // such as one with determinant 0.0005.
        if (std::fabs(det) <= 0.001f) {
          fechybne(-1.f, -1.f, "The matrix is singular - try again", " ", 0, 2);
          fequestbuttonoff(okbutton());
          handled();
          continue;
        }
        // The twin cell: the metric tensor T^t G T.
        float tt[9], gt[9], tgt[9], twcell[6];
        // Columns of T act as the twin axes expressed in the original ones. With a = 5 and a first
        // column of (2, 0, 0), the first diagonal term goes from 25 to 100 and the twin cell gets
        // a = 10.
        trmat(t3, tt, 3, 3);
        multm(g, t3, gt, 3, 3, 3);
        multm(tt, gt, tgt, 3, 3, 3);
        mtnacp(tgt, twcell);
        infow.TextInfo(2) = celltext(cell);
        infow.TextInfo(4) = celltext(twcell);
        infow.NInfo = 4;
        const bool yes = feyesnoheader(-1.f, worksp.YMaxBasWin - 100.f, "Do you want to accept the twinning matrix?", 1);
        infow.NInfo = 0;
        // Matrix and inverse are stored together so that they always belong to each other.
        if (yes) {
          for (int k = 0; k < 9; ++k) {
            m[k] = t3[k];
            twinv[9 * (t - 1) + k] = tinv[k];
          }
          ich = 0;
          accepted = true;
          // The dialog ends here, not in its loop: the batch log still names it.
          fequestbatchlog(id, 0);
          break;
        }
        // After a refusal the typed rows stay in the fields and the dialog goes on.
        fequestbuttonoff(okbutton());
        handled();
        continue;
      }
      if (event.CheckType == kEventButton && event.CheckNumber == specialbutton) {
        float r[9];
        int ichr = 0;
        readspecialrotationmatrix(r, ichr);
        // r is filled only when the inner dialog ends with 0; otherwise the rows keep what they
        // had.
        if (ichr == 0)
          for (int i = 0; i < 3; ++i) {
            const float row[3] = {r[i], r[i + 3], r[i + 6]};
            fequestrealaedwopen(rowedw[i], row, 3, false, false);
          }
        fequestbuttonoff(specialbutton);
        handled();
        continue;
      }
      if (phases && event.CheckType == kEventUpDown && event.CheckNumber == arrow) {
        std::vector<std::string> names;
        for (int p = 1; p <= nphase; ++p) names.push_back(metrics.PhaseName(p));
        const int k = femenu(edwxminquest(phaseedw), edwyminquest(phaseedw), names, 1, nphase, 0, 0, 8);
        // A menu result outside the list leaves the phase as it was.
        if (k >= 1 && k <= nphase) {
          twin.KPhaseTwin(t) = k;
          fequeststringedwopen(phaseedw, metrics.PhaseName(k));
        }
        fequestupdownoff(arrow);
        handled();
        continue;
      }
      nebylosetren();
    }
    // Leaving with a nonzero ich stops the whole run: later matrices are not asked for, those
    // accepted earlier stay stored, and the caller sees the code in ich.
    if (!accepted && ich != 0) {
      fequestremove(id);
      return;
    }
    if (phases) {
      // The phase name can also be typed, so the field is looked up among the phase names, and a
      // name that is not found changes nothing. This has to come before the dialog is removed.
      const int k = ktat(&metrics.PhaseName(1), nphase, edwstringquest(phaseedw));
      if (k >= 1 && k <= nphase) twin.KPhaseTwin(t) = k;
    }
    fequestremove(id);
  }
}

// Gives in r, by columns, the matrix of a rotation in the axes of the current phase. Unless ich is
// 0 at the end, r is not written. The starting values describe a proper rotation by 180 degrees
// about the direct axis (0, 0, 1).
void readspecialrotationmatrix(float* r, int& ich) {
  ich = 0;
  const float w = 120.f;
  int id = nextquestid();
  fequestcreate(id, -1.f, 35.f, w, 0, 7, "Define rotation matrix", 0, colors.ColorLightGray, 0, 0);
  const float xl = 5.f, xc = 5.f + defsize.CrwXd + 3.f;
  const std::string axislabel = "%Direction of axis";
  float xe = 10.f + fetxlengthunder(axislabel);
  fequestedwmake(id, xl, 1, xe, 1, axislabel, "L", w - xe - 5.f, defsize.EdwYd, 0);
  const int axisedw = edw.EdwLastMade;
  const float axis0[3] = {0.f, 0.f, 1.f};
  fequestrealaedwopen(axisedw, axis0, 3, false, false);
  fequestcrwmake(id, xc, 2, xl, 2, "in d%irect base", "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
  const int direct = cross.CrwLastMade;
  fequestcrwmake(id, xc, 3, xl, 3, "in r%ecirocal base", "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
  const int reciprocal = cross.CrwLastMade;
  fequestcrwopen(direct, true);
  fequestcrwopen(reciprocal, false);
  fequestlinemake(id, 4);
  const std::string anglelabel = "%Rotation angle";
  xe = 10.f + fetxlengthunder(anglelabel);
  fequestedwmake(id, xl, 5, xe, 5, anglelabel, "L", w - xe - 5.f, defsize.EdwYd, 0);
  const int angleedw = edw.EdwLastMade;
  fequestrealedwopen(angleedw, 180.f, false, false);
  const std::string proper = "%Proper rotation";
  fequestcrwmake(id, xc, 6, xl, 6, proper, "L", defsize.CrwXd, defsize.CrwYd, 0, 2);
  const int propercrw = cross.CrwLastMade;
  // Cutting the first two characters off "%Proper rotation" leaves "roper rotation", which
  // completes "I%mproper rotation" with its own shortcut letter.
  fequestcrwmake(id, xc, 7, xl, 7, "I%mp" + proper.substr(2), "L", defsize.CrwXd, defsize.CrwYd, 0, 2);
  const int impropercrw = cross.CrwLastMade;
  fequestcrwopen(propercrw, true);
  fequestcrwopen(impropercrw, false);
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    const int p = metrics.KPhase;
    float angle = 0.f, u[3], v[3];
    fequestrealfromedw(angleedw, angle);
    fequestrealafromedw(axisedw, u);
    // A direction given in the reciprocal base is turned into direct components by the reciprocal
    // metric tensor, because the orthogonalisation below expects direct ones.
    if (crwlogicquest(reciprocal)) {
      float d[3];
      multm(&metrics.MetricRec(1, 1, 1, p), u, d, 3, 3, 1);
      copyvek(d, u, 3);
    }
    // The axis goes to Cartesian coordinates and is scaled to unit length, as the rotation formula
    // holds only for a unit vector there.
    multm(&metrics.OrthoMat(1, 1, 1, p), u, v, 3, 3, 1);
    vecortnorm(v, 3);
    // The sign enters c, s and t alike and so multiplies the whole matrix, adding an inversion to
    // the rotation. For 180 degrees about z, c = -1, s = 0 and t = 2 give diag(-1, -1, 1); the
    // improper choice gives diag(1, 1, -1), a mirror.
    const float sign = crwlogicquest(impropercrw) ? -1.f : 1.f;
    const float th = angle * konst.ToRad;
    const float c = sign * std::cos(th), s = sign * std::sin(th), t = sign * (1.f - std::cos(th));
    // Right-handed rotation about v (Goldstein, Classical Mechanics, eq. 4-92), by columns.
    float rc[9];
    rc[0] = c + t * v[0] * v[0];
    rc[4] = c + t * v[1] * v[1];
    rc[8] = c + t * v[2] * v[2];
    rc[3] = t * v[0] * v[1] - s * v[2];  // (1, 2)
    rc[1] = t * v[0] * v[1] + s * v[2];  // (2, 1)
    rc[6] = t * v[0] * v[2] + s * v[1];  // (1, 3)
    rc[2] = t * v[0] * v[2] - s * v[1];  // (3, 1)
    rc[7] = t * v[1] * v[2] - s * v[0];  // (2, 3)
    rc[5] = t * v[1] * v[2] + s * v[0];  // (3, 2)
    float ro[9];
    // Read from right to left, the product takes crystal coordinates to Cartesian ones, rotates
    // them and brings them back, so r acts directly on components along the cell axes.
    multm(rc, &metrics.OrthoMat(1, 1, 1, p), ro, 3, 3, 3);
    multm(&metrics.OrthoMatInv(1, 1, 1, p), ro, r, 3, 3, 3);
  }
  fequestremove(id);
}

}  // namespace vorn
