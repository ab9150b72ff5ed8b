/*
 * Transforms the TLS tensors of the molecules from the crystal axes to a Cartesian or normal base
 * and reports them with their e.s.d.'s. The user picks base and angle unit, one scaled matrix is
 * built from the cell and expanded to act on six or nine components, and the molecule positions
 * are then run through it. Each result is shown on screen and written to a temporary file, which
 * takes its final name only when the writing has succeeded.
 */
#include "exchange/transtls.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/molec.h"
#include "crystal/metrics/tensors.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m50/iom50.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn::exchange {

namespace {

// The dialog: false on Esc; normal true for the normal base, degrees true for degrees.
bool askbase(bool orthogonal, bool& normal, bool& degrees) {
  // A cell with right angles offers only the angle unit, in 3 rows; otherwise the base choice
  // takes rows 1 to 3 and the unit moves to rows 4 to 6. Rows counted from n fit both layouts.
  const int n = orthogonal ? 3 : 6;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 140.f, 0, n, "Transformation of TLS tensors", 0, colors.ColorLightGray, 0, 0);
  const float xb = 10.f, xl = xb + defsize.CrwXd + 5.f;
  int ortho = 0, normalbase = 0;
  if (!orthogonal) {
    fequestlabelmake(id, 70.f, 1, "Transform to :", "C");
    fequestcrwmake(id, xl, 2, xb, 2, "%Orthonormal base", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    ortho = cross.CrwLastMade;
    fequestcrwmake(id, xl, 3, xb, 3, "%Normal base", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    normalbase = cross.CrwLastMade;
  }
  fequestlabelmake(id, 70.f, n - 2, "For L and S tensors use :", "C");
  fequestcrwmake(id, xl, n - 1, xb, n - 1, "%Radians", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
  const int radians = cross.CrwLastMade;
  fequestcrwmake(id, xl, n, xb, n, "%Degs", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
  const int degs = cross.CrwLastMade;
  if (!orthogonal) {
    fequestcrwopen(ortho, true);
    fequestcrwopen(normalbase, false);
  }
  fequestcrwopen(radians, true);
  fequestcrwopen(degs, false);
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  // The switches are read while the dialog still exists. On Esc normal and degrees keep the
  // caller's values.
  if (ich == 0) {
    normal = !orthogonal && crwlogicquest(normalbase);
    degrees = crwlogicquest(degs);
  }
  fequestremove(id);
  return ich == 0;
}

// Six fields of 9 characters with d decimals.
std::string fields(const float* v, int n, int d) {
  // The count is n, not fixed: the last row of S passes 3.
  std::string s;
  for (int i = 0; i < n; ++i) s += recfieldf(v[i], 9, d);
  return s;
}

}  // namespace

void transtls() {
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  const int ph = metrics.KPhase;
  // Angles within 0.01 degrees of 90 count as right. The result only decides whether the base is
  // asked for; without the question normal stays false and OrthoMat is used.
  bool orthogonal = true;
  for (int l = 4; l <= 6; ++l)
    if (std::fabs(metrics.CellDir(l, 1, ph) - 90.f) > .01f) orthogonal = false;
  bool normal = false, degrees = false;
  if (!askbase(orthogonal, normal, degrees)) return;
  const float f = degrees ? kToDegF : 1.f;
  const std::string base = structurebase();
  // Writing goes to the .tmp name, so an earlier .tls file stays as it was if a write fails.
  const std::string target = base + ".tls", part = target + ".tmp";
  const int out = units.ListingUnit;
  openfile(out, part, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  // Stored column by column, element (i, j) at i - 1 + 3 (j - 1). The normal base has only the
  // diagonal 1 / CellRec: a reciprocal length of 0.1 gives 10.
  float m[9] = {};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      m[i - 1 + 3 * (j - 1)] = normal ? (i == j ? 1.f / metrics.CellRec(i, 1, ph) : 0.f) : metrics.OrthoMat(i, j, 1, ph);
  // The matrix enters r6 and r9 twice, so the tensors receive the square of this factor, 1 / (2
  // pi**2) or about 0.0507, which leads from beta to U. For an axis of 10 along the normal base,
  // 0.01 becomes 0.01 * 100 * 0.0507 = 0.0507.
  const float scale = static_cast<float>(1. / (kPi * std::sqrt(2.)));
  for (float& x : m) x *= scale;
  // T and L are symmetric and need six components, hence 6 x 6; S is not and needs all nine, hence
  // 9 x 9.
  float r6[36], r9[81];
  srotb(m, m, r6);
  srotss(m, m, r9);
  const std::string underscores(55, '_');
  std::string lunit = "          Tensor L and its e.s.d.'s in rad**2";
  std::string sunit = "          Tensor S and its e.s.d.'s in rad*A";
  if (degrees) {
    // "rad" begins at offset 39 in both headings; rewording the text before it means changing this
    // number too.
    lunit.replace(39, 3, "deg");
    sunit.replace(39, 3, "deg");
  }
  // In a field of 9 characters, five decimals leave three places before the point instead of two,
  // room for the larger values in degrees.
  const int ld = degrees ? 5 : 6;
  bool ok = true;
  for (int i = 1; i <= molecp.NMolecLen && ok; ++i) {
    // The loop counts from 1 within the current range; NMolecFr shifts it to the index in the
    // shared arrays.
    const int mol = i + molecp.NMolecFr;
    if (molecp.MolTls(mol) <= 0) continue;
    for (int j = 1; j <= molecp.NMolPos(mol) && ok; ++j) {
      // Each molecule owns a block of 20 positions, so position 3 of molecule 2 is entry 23. The
      // factor must agree with the layout of the Pos arrays.
      const int p = 20 * (mol - 1) + j;
      std::string title = "Molecule : \"" + usedtext(molecp.MolName(mol)) + "\" position #" + std::to_string(j);
      if (title.size() > 64) title.resize(64);
      float t[6], st[6], l[6], sl[6], s[9], ss[9];
      multm(r6, &molecp.PosT(1, p), t, 6, 6, 1);
      multmq(r6, &molecs.sPosT(1, p), st, 6, 6, 1);
      multm(r6, &molecp.PosL(1, p), l, 6, 6, 1);
      multmq(r6, &molecs.sPosL(1, p), sl, 6, 6, 1);
      multm(r9, &molecp.PosS(1, p), s, 9, 9, 1);
      multmq(r9, &molecs.sPosS(1, p), ss, 9, 9, 1);
      // L holds a product of two angles and takes the factor squared, S below holds one and takes
      // it once, T none. In degrees 0.001 rad**2 becomes about 3.28. The e.s.d.'s scale exactly as
      // their values do.
      for (int k = 0; k < 6; ++k) {
        l[k] *= f * f;
        sl[k] *= f * f;
      }
      for (int k = 0; k < 9; ++k) {
        s[k] *= f;
        ss[k] *= f;
      }
      // The number of lines is repeated in NInfo and in both loops below, so adding a line means
      // changing them all. S is split into rows of six and three components.
      const std::string lines[17] = {"           Tensor T and its e.s.d.'s in A**2",
                                     "   T11      T22      T33      T12      T13      T23",
                                     fields(t, 6, 6),
                                     fields(st, 6, 6),
                                     underscores,
                                     lunit,
                                     "   L11      L22      L33      L12      L13      L23",
                                     fields(l, 6, ld),
                                     fields(sl, 6, ld),
                                     underscores,
                                     sunit,
                                     "   S11      S12      S13      S21      S22      S23",
                                     fields(s, 6, 6),
                                     fields(ss, 6, 6),
                                     "   S31      S32      S33",
                                     fields(s + 6, 3, 6),
                                     fields(ss + 6, 3, 6)};
      infow.NInfo = 17;
      for (int k = 0; k < 17; ++k) infow.TextInfo(k + 1) = tofield(lines[k], 75);
      feinfoout(-1.f, -1.f, title);
      // The first failed write clears ok, which ends all the loops and leads to the message below.
      ok = unitwriterecord(out, std::string(16, ' ') + title) == UnitOk;
      for (int k = 0; k < 17 && ok; ++k) ok = unitwriterecord(out, usedtext(lines[k])) == UnitOk;
      if (ok) ok = unitwriterecord(out, "") == UnitOk;
    }
  }
  if (!ok) {
    unitclose(out, true);
    fechybne(-1.f, -1.f, "the file \"" + target + "\" could not be written", "", 0, 2);
    // Tells the caller that no result was saved; the return skips the move.
    units.ErrFlag = 1;
    return;
  }
  unitclose(out);
  // Closed before it is moved. A model without TLS molecules also gets here and leaves an empty
  // file.
  movefile(part, target, 0);
  infow.NInfo = 1;
  std::string line = "The results are saved in the file : " + base.substr(0, 39) + ".tls";
  infow.TextInfo(1) = tofield(line, 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

}  // namespace vorn::exchange
