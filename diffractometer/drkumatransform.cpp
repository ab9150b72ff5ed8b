/*
 * Offers several ways to choose a new trial cell, each delivering a matrix P, and one common step
 * that applies it. The methods giving P return false when they have none to offer, and then
 * drkumatransformapply is not meant to follow. The supercell search tries its candidates in
 * ormat.UB itself, so the matrix in use is settled only by that last step.
 */
#include "diffractometer/drkumatransform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datred/cell/cellfromub.h"
#include "datred/cell/drdoublecell.h"
#include "datred/cell/redukce.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexwindow.h"
#include "files/dialogs/fereadrealmat.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"
#include "platform/blocks/selw.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestselw.h"

namespace vorn {

namespace {

void unit(float* t) {
  std::fill(t, t + 9, 0.f);
  t[0] = t[4] = t[8] = 1.f;
}

}  // namespace

// When the axes change by T the indices change by T^T, so UB has to be multiplied by the inverse
// of T^T to give the same vectors. For T = diag(2,1,1) P is diag(1/2,1,1): doubling a halves a*.
bool drkumareduce(float* p) {
  float t[9], tt[9], det = 0.f;
  unit(t);
  redukce(zakladd.cell1.data(), t);
  trmat(t, tt, 3, 3);
  matinv(tt, p, det, 3);
  return det != 0.f;
}

bool drkumadoublecell(float* p) {
  float t[9], ti[9], det = 0.f;
  unit(t);
  int choice = 0;
  drdoublecell(t, zakladd.cell1.data(), choice);
  // A negative choice means the menu was left; p is then not written.
  if (choice < 0) return false;
  matinv(t, ti, det, 3);
  if (det == 0.f) return false;
  trmat(ti, p, 3, 3);
  return true;
}

bool drkumamatrix(float* p) {
  const std::string names[3] = {"a", "b", "c"};
  float m[9], mi[9];
  unit(m);
  int ich = 0;
  fereadrealmat(-1.f, -1.f, "Transformation matrix", names, 0, m, mi, 3, true, false, ich);
  if (ich != 0) return false;
  // m(j, i) is the coefficient of axis j in row i: m as stored is M^T.
  std::copy(m, m + 9, p);
  return true;
}

void drkumasupercellbest(const bool* selected, float* p) {
  const Drkumaindexstate& st = drkumaindexstate;
  unit(p);
  int nbest = 0;
  double sbest = 0.;
  const int n = st.NSuper;
  auto column = [&](int i, float* m) {
    // The fourth number is the common denominator of the first three: 1, 0, 0, 2 stands for (1/2,
    // 0, 0).
    for (int k = 0; k < 3; k++) m[k] = static_cast<float>(st.SuperVec[i][k]) / static_cast<float>(st.SuperVec[i][3]);
  };
  for (int i = 0; i < n; i++) {
    if (!selected[i]) continue;
    for (int j = i + 1; j < n; j++) {
      if (!selected[j]) continue;
      for (int k = j + 1; k < n; k++) {
        if (!selected[k]) continue;
        float m[9], mi[9], d = 0.f;
        column(i, m);
        column(j, m + 3);
        column(k, m + 6);
        matinv(m, mi, d, 3);
        // Drops coplanar triples and left-handed ones. The vectors (1/2,0,0), (0,1,0), (0,0,1)
        // have d = 0.5 and so multiplicity 2.
        if (d <= 1e-4f) continue;
        const int mult = static_cast<int>(std::lround(1. / d));
        if (mult < nbest) continue;
        // cellfromub works from ormat.UB and leaves the cell in zakladd.cell1, so each trial goes
        // through these globals. Afterwards UB holds the last trial, not the best one.
        multm(st.StepBack, m, ormat.UB.data(), 3, 3, 3);
        cellfromub();
        const double ca = std::cos(zakladd.cell1(4) * kToRad), cb = std::cos(zakladd.cell1(5) * kToRad),
                     cg = std::cos(zakladd.cell1(6) * kToRad);
        // This is the volume divided by a.b.c: 1 for three right angles, 0.866 for 90, 90, 120.
        // The max keeps rounding from making the root's argument negative.
        const double s = std::sqrt(std::max(0., 1. - ca * ca - cb * cb - cg * cg + 2. * ca * cb * cg));
        // Shapes compete only within one multiplicity, so a larger one starts the comparison
        // again; the strict test below keeps the first of equal cells.
        if (mult > nbest) sbest = 0.;
        if (s > sbest) {
          std::copy(m, m + 9, p);
          nbest = mult;
          sbest = s;
        }
      }
    }
  }
}

bool drkumasupercell(float* p) {
  const Drkumaindexstate& st = drkumaindexstate;
  // The left column takes the odd one: five vectors give three rows, three on the left and two on
  // the right.
  const int n = st.NSuper, rows = (n - 1) / 2 + 1;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 155.f, 0, rows + 1, " ", 0, colors.ColorLightGray, 0, 0);
  for (int i = 0; i < n; i++) {
    const bool left = i < rows;
    fequestselwmake(id, left ? 5.f : 80.f, left ? i + 1 : i - rows + 1, drkumasupertext(st.SuperVec[i]), 70.f,
                    defsize.SelwYd, 0, 0);
  }
  fequestbuttonmake(id, 15.f, rows + 1, 55.f, defsize.ButYd, "%Refresh");
  const int brefresh = but.ButtonLastMade;
  fequestbuttonmake(id, 85.f, rows + 1, 55.f, defsize.ButYd, "Select %all");
  const int ball = but.ButtonLastMade;
  fequestbuttonopen(brefresh, 1);
  fequestbuttonopen(ball, 1);
  for (int i = 1; i <= n; i++) fequestselwopen(i, true);
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == brefresh || event.CheckNumber == ball)) {
      const bool on = event.CheckNumber == ball;
      fequestbuttonoff(event.CheckNumber);
      for (int i = 1; i <= n; i++) {
        if (on) fequestselwon(i);
        else fequestselwoff(i);
      }
      eventdone();
    } else {
      nebylosetren();
    }
  }
  bool selected[MaxSuperVec] = {};
  // The switches have to be read while the dialog still exists.
  for (int i = 1; i <= n; i++) selected[i - 1] = selwlogicquest(i);
  fequestremove(id);
  if (ich != 0) return false;
  drkumasupercellbest(selected, p);
  return true;
}

// The product starts from StepBack, not from the present UB, so trial matrices left there by the
// search do not enter the result.
void drkumatransformapply(const float* p) {
  Drkumaindexstate& st = drkumaindexstate;
  st.CanStepBack = 1;
  multm(st.StepBack, p, ormat.UB.data(), 3, 3, 3);
}

}  // namespace vorn
