/*
 * Asks for new modulation vectors and carries the change through the structure files that exist.
 * drchngmodvec reads the old vectors and askchange collects integer parts g and coefficients c,
 * from which newvectors and drmodvecmatrix derive the new vectors and the superspace matrix W.
 * changebasic then updates the model and writes .m50 before it goes on to .m40 and .m91, and the
 * matrix of .m94 comes last. The files are kept beforehand, so that a failure reported by one of
 * these steps puts them back and the model is read again.
 */
#include "datred/cell/drchngmodvec.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "crystal/basic.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/em50completecentr.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "datred/cell/centringimages.h"
#include "datred/cell/reindexm91.h"
#include "editm40/transform/em40tr.h"
#include "editm40/trma.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/pwdc.h"
#include "files/records/structurebackup.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/maths/comparisons.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/maths/products.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool exists(int k) { return units.ExistM(k) != 0; }

std::string vectorline(int i, const float* q) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "q(%1d) : %8.4f%8.4f%8.4f", i, q[0], q[1], q[2]);
  return buf;
}

// The dialog; g and c as in drmodvecmatrix. false after Esc.
bool askchange(int d, const float q[3][3], float* g, float* c) {
  const float l = fetxlength("XXXXXXX");
  const float width = (l + 13.f + 30.f) + static_cast<float>(d) * (l + 9.f + 30.f);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, 2 * d + 1, "Old modulation vector(s)", 1, colors.ColorLightGray, 0, 0);
  for (int i = 1; i <= d; ++i) fequestlabelmake(id, 5.f, i, vectorline(i, q[i - 1]), "L");
  fequestlabelmake(id, width / 2.f, d + 1, "Change modulation vector(s)", "C");
  int gw[3] = {}, cw[3][3] = {};
  for (int i = 1; i <= d; ++i) {
    const int line = d + 1 + i;
    char label[16];
    std::snprintf(label, sizeof label, "q'(%1d) =", i);
    float x = 5.f + fetxlength(label) + 3.f;
    fequestedwmake(id, 5.f, line, x, line, label, "L", 30.f, defsize.EdwYd, 0);
    gw[i - 1] = edw.EdwLastMade;
    int gi[3] = {0, 0, 0};
    fequestintaedwopen(gw[i - 1], gi, 3, false);
    x += 30.f + 3.f;
    for (int j = 1; j <= d; ++j) {
      const float xe = x + fetxlength("+") + 3.f;
      fequestedwmake(id, x, line, xe, line, "+", "L", 30.f, defsize.EdwYd, 0);
      cw[i - 1][j - 1] = edw.EdwLastMade;
      // The fields start as the identity, so with the zero integer parts an untouched dialog gives
      // q' = q.
      fequestrealedwopen(cw[i - 1][j - 1], i == j ? 1.f : 0.f, false, false);
      x = xe + 30.f + 3.f;
      char after[16];
      std::snprintf(after, sizeof after, "* q(%1d)", j);
      fequestlabelmake(id, x, line, after, "L");
      x += fetxlength(after) + 3.f;
    }
  }
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && but.ButtonFr + event.CheckNumber - 1 == quest.OkButton) {
      // W is the unit matrix in its upper three rows, with c as its lower right block, so det W =
      // det c and testing the small matrix is enough. For d = 2 and c = 1, 1 / 1, 1 the
      // determinant is 0 and the dialog stays open.
      float cc[9], ci[9], det = 0.f;
      for (int i = 1; i <= d; ++i)
        for (int j = 1; j <= d; ++j) fequestrealfromedw(cw[i - 1][j - 1], cc[(i - 1) * d + j - 1]);
      matinv(cc, ci, det, d);
      if (std::fabs(det) < 1e-5f) {
        // A singular change would leave W without an inverse.
        fechybne(-1.f, 30.f, "the matrix is singular", "", 0, 2);
        fequestbuttonoff(event.CheckNumber);
        eventdone();
        continue;
      }
      quest.QuestCheck(id) = 0;
      continue;
    }
    nebylosetren();
  }
  // After Esc g and c keep what the caller put there.
  if (ich == 0) {
    for (int i = 1; i <= d; ++i) {
      int gi[3] = {};
      fequestintafromedw(gw[i - 1], gi);
      for (int n = 0; n < 3; ++n) g[(i - 1) * 3 + n] = static_cast<float>(gi[n]);
      for (int j = 1; j <= d; ++j) fequestrealfromedw(cw[i - 1][j - 1], c[(i - 1) * d + j - 1]);
    }
  }
  fequestremove(id);
  return ich == 0;
}

// q'(i) = g(i) + sum_j c(j, i) q(j), the old vectors in q (columns of 3).
void newvectors(int d, const float* g, const float* c, float* q) {
  // q is overwritten vector by vector while later ones still need the old values. With d = 2 and a
  // change that swaps the vectors, working without the copy would give q(2) twice. Nine values are
  // copied whatever d is, so q must have room for three vectors.
  float old[9];
  copyvek(q, old, 9);
  for (int i = 1; i <= d; ++i)
    for (int n = 1; n <= 3; ++n) {
      // For d = 1, g = (0, 0, 1), c = -1 and q = (0, 0, 0.3) the result is (0, 0, 0.7).
      float v = g[(i - 1) * 3 + n - 1];
      for (int j = 1; j <= d; ++j) v += c[(i - 1) * d + j - 1] * old[(j - 1) * 3 + n - 1];
      q[(i - 1) * 3 + n - 1] = v;
    }
}

// Centring vectors W c, and the new ones that a finer superspace lattice brings.
void newcentring(const float* w, float rdet) {
  const int nd = modul.NDim, d = modul.NDimI, kp = metrics.KPhase;
  int m = symm.NLattVec;
  centringimages(w, m);
  // When the determinant of W is a fraction, old lattice translations along the additional axes
  // become fractions of the new ones and have to be listed as centring. For d = 1 and c = 0.5,
  // rdet is 2 and n is 1; the old translation (0, 0, 0, 1) becomes (0, 0, 0, 0.5).
  const int n = static_cast<int>(std::lround(rdet)) - 1;
  if (n > 0) {
    int v[3] = {-n, -n, -n};
    for (;;) {
      float x[6] = {}, t[6], tn[6];
      for (int j = 0; j < d; ++j) x[3 + j] = static_cast<float>(v[j]);
      multm(w, x, t, nd, nd, 1);
      od0do1(t, tn, nd);
      addcentring(tn, nd, m);
      // v counts like an odometer with d digits, each from -n to n: a digit that passes n returns
      // to -n and carries to the next, and a carry out of the last digit ends the loop. Repeated
      // images are harmless, as addcentring drops them.
      int k = 0;
      while (k < d && ++v[k] > n) v[k++] = -n;
      if (k == d) break;
    }
  }
  int ierr = 0;
  em50completecentr(0, &symm.CentrVec(1, 1, 1, kp), m, ierr);
  // The count is stored after the list has been completed, in both places, so that the current
  // value and that of the phase agree.
  symm.NLattVec = m;
  symm.NLattVecPhase(kp) = m;
}

// Tests that W R W^-1 is integral within 0.0001 for the operators of the phase. It works on local
// matrices, so a refusal leaves the model as it was; changebasic relies on this test when it
// rounds the transformed rotations.
bool integraloperators(const float* w, const float* wi) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  for (int i = 1; i <= symm.NSymm; ++i) {
    float a[36], b[36];
    multm(w, &symm.SymmRot(1, i, 1, kp), a, nd, nd, nd);
    multm(a, wi, b, nd, nd, nd);
    for (int k = 0; k < nd * nd; ++k)
      if (std::fabs(std::nearbyint(b[k]) - b[k]) > 0.0001f) return false;
  }
  return true;
}

// The change applied to .m50 (and .m40, .m91); false after a failure.
bool changebasic(const float* w, const float* wi, float rdet, int d, const float* g, const float* c,
                 const float* qnew) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  for (int i = 1; i <= d; ++i) copyvek(&qnew[(i - 1) * 3], &modul.QVec(1, i, 1, kp), 3);
  // The vectors of .m94 are changed from their own old values, not replaced by qnew, because they
  // need not equal those of .m50.
  if (exists(6)) {
    newvectors(d, g, c, &zakladd.qvec2(1, 1));
    copyvek(&zakladd.qvec2(1, 1), &zakladd.qvec3(1, 1), 9);
  }
  if (exists(2)) newvectors(d, g, c, &pwdc.PwdQ(1, 1, kp));
  newcentring(w, rdet);
  for (int i = 1; i <= symm.NSymm; ++i) {
    trsymmop(w, &symm.SymmRot(1, i, 1, kp), wi, &symm.SymmTrans(1, i, 1, kp), nd);
    // Rounding removes the residue of up to 0.0001 that integraloperators lets through, which
    // would otherwise stay in the stored matrices.
    for (int k = 1; k <= nd * nd; ++k) symm.SymmRot(k, i, 1, kp) = std::nearbyint(symm.SymmRot(k, i, 1, kp));
    copysymmoperator(i, i, 1);
  }
  // A component that has become zero must not keep a rational part. With c = 2 and g = (-1, 0, 0)
  // an old component 0.5 turns into 2 * 0.5 - 1 = 0, and its QRational entry is cleared.
  for (int i = 1; i <= d; ++i)
    for (int n = 1; n <= 3; ++n)
      if (std::fabs(qnew[(i - 1) * 3 + n - 1]) < 0.0001f && std::fabs(modul.QRational(n, i, kp)) > 0.0001f)
        modul.QRational(n, i, kp) = 0.f;
  std::string grp(GroupSymbolLen, ' ');
  findsmbsg(grp, 0, 1);
  symm.GroupSymbol = tofield(grp, GroupSymbolLen);
  // The phase origins follow the lower right d x d block of W. The sums are gathered in t0 first,
  // as each of them needs the old values of TZero.
  if (commen.ICommen > 0) {
    float t0[3];
    for (int i = 1; i <= d; ++i) {
      t0[i - 1] = 0.f;
      for (int j = 1; j <= d; ++j) t0[i - 1] += w[(3 + j - 1) * nd + 3 + i - 1] * commen.TZero(j, 1, kp);
    }
    for (int i = 1; i <= d; ++i) commen.TZero(i, 1, kp) = t0[i - 1];
  }
  // The matrices of the composite parts from the second on relate superspace coordinates to each
  // other, so they change on both sides, W A W^-1, just as the symmetry rotations do.
  for (int k = 2; k <= comp.NComp; ++k) {
    float a[36], b[36];
    multm(w, &comp.WMat(1, k, kp), a, nd, nd, nd);
    multm(a, wi, b, nd, nd, nd);
    copymat(b, &comp.WMat(1, k, kp), nd);
  }
  savephase();
  // Cleared so that the test after iom50 speaks of this write alone.
  units.ErrFlag = 0;
  iom50(1, 0);
  if (units.ErrFlag != 0) return false;
  if (exists(1)) {
    // The change mixes coordinates but moves no origin, hence the zero shift.
    const float shift[6] = {};
    em40settrop(1, w, shift);
    em40settr(0);
    int ich = 0;
    em40transall(ich);
    if (ich != 0 || units.ErrFlag != 0) return false;
    iom40(1, 0);
    if (units.ErrFlag != 0) return false;
  }
  // The same text lines held the new vectors for the confirmation question. reindexm91 counts the
  // dropped reflections in them and shows the list when it is not empty, so it must start from
  // zero.
  infow.NInfo = 0;
  if (exists(4) && !reindexm91(wi, false)) return false;
  return true;
}

}  // namespace

// The upper three rows stay those of the unit matrix, so x, y, z are unchanged, and the last d
// rows are filled from g and c. For d = 1, g = (0, 0, 1) and c = -1 the fourth row is 0 0 1 -1,
// stored in w[3], w[7], w[11] and w[15].
void drmodvecmatrix(int d, const float* g, const float* c, float* w) {
  const int nd = 3 + d;
  unitmat(w, nd);
  for (int i = 1; i <= d; ++i) {
    for (int n = 1; n <= 3; ++n) w[(n - 1) * nd + 3 + i - 1] = g[(i - 1) * 3 + n - 1];
    for (int j = 1; j <= d; ++j) w[(3 + j - 1) * nd + 3 + i - 1] = c[(i - 1) * d + j - 1];
  }
}

void drchngmodvec() {
  const int d = modul.NDimI, nd = modul.NDim, kp = metrics.KPhase;
  if (d < 1) return;
  float q[3][3] = {};
  if (exists(6)) {
    iom94(0);
    for (int j = 1; j <= d; ++j)
      for (int n = 1; n <= 3; ++n) q[j - 1][n - 1] = zakladd.qvec2(n, j);
  }
  // Read after .m94, so where both files exist the vectors of .m50 are the ones shown and changed.
  if (exists(3)) {
    iom50(0, 0);
    for (int j = 1; j <= d; ++j)
      for (int n = 1; n <= 3; ++n) q[j - 1][n - 1] = modul.QVec(n, j, 1, kp);
  }
  units.ErrFlag = 0;
  float g[9] = {}, c[9] = {};
  if (!askchange(d, q, g, c)) return;
  float qnew[9];
  for (int j = 0; j < 3; ++j)
    for (int n = 0; n < 3; ++n) qnew[j * 3 + n] = q[j][n];
  newvectors(d, g, c, qnew);
  infow.NInfo = d;
  for (int i = 1; i <= d; ++i) infow.TextInfo(i) = tofield(vectorline(i, &qnew[(i - 1) * 3]), 75);
  if (!feyesnoheader(-1.f, -1.f, "Do you want really to realize the change?", 0)) return;
  float w[36], wi[36], det = 0.f;
  drmodvecmatrix(d, g, c, w);
  matinv(w, wi, det, nd);
  const float rdet = 1.f / det;
  // Tested before anything is kept or written, so a refusal needs no restoring of files.
  if (exists(3) && !integraloperators(w, wi)) {
    fechybne(-1.f, -1.f, "transformation leads to non-integer symmetry matrices", "it will not be performed", 0, 2);
    iom50(0, 0);
    units.ErrFlag = 1;
    return;
  }
  StructureBackup kept;
  kept.keep(structurebase(), {".m40", ".m41", ".m50", ".m91", ".m94"});
  bool ok = true;
  // Without .m50 there is no symmetry or model to carry, and just the vectors belonging to .m94
  // are replaced here.
  if (!exists(3)) {
    for (int i = 1; i <= d; ++i) copyvek(&qnew[(i - 1) * 3], &zakladd.qvec2(1, i), 3);
    copyvek(&zakladd.qvec2(1, 1), &zakladd.qvec3(1, 1), 9);
  } else {
    ok = changebasic(w, wi, rdet, d, g, c, qnew);
  }
  if (ok && exists(6)) {
    float t[36];
    // Indices become h W^-1, so the stored matrix takes the same factor on its right that
    // re-indexes .m91.
    multm(&m94info.trmat(1), wi, t, nd, nd, nd);
    copymat(t, &m94info.trmat(1), nd);
    units.ErrFlag = 0;
    iom94(1);
    ok = units.ErrFlag == 0;
  }
  if (!ok) {
    // Every file as it was before the change, and the model read from it again.
    kept.restore();
    // Cleared for the reading and set again at the end, so that the caller still learns of the
    // failure.
    units.ErrFlag = 0;
    if (exists(3)) iom50(0, 0);
    if (exists(1)) iom40(0, 0);
    if (exists(6)) iom94(0);
    units.ErrFlag = 1;
  }
  // reindexm91 moves this work file over .m91 when it succeeds; a failed run can leave it behind.
  deletefile(structurebase() + ".l91");
}

}  // namespace vorn
