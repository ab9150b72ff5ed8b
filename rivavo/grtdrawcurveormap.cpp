// Values of the modulation graphs against t: occupancies, positions, displacements and ADPs
// from the atom's waves, torsion angles, distances, bond-valence sums and angles through the
// distance component; the per-kind reference levels and parameter limits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "contour/drawing/turnposwaves.h"
#include "crystal/atoms/atsym.h"
#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/atoms/ktat.h"
#include "crystal/modulation/makebetamod.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/metrics/tensors.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distrecords.h"
#include "dist/disttorpl.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "dist/setcommandsdist.h"
#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/fesavepicture.h"

namespace vorn {

namespace {

// Item kind for which the limits were last set. Zero matches no kind from 1 to 8, so the next
// grtsetparlimits call for such a kind loads the table values.
int lastlimitkind = 0;

// The transformed atom of an item, its waves turned by the operator.
struct ItemAtomImage {
  // The sign of isym is significant elsewhere, so code that indexes a symmetry table must take its
  // absolute value. The part is kept at 1 or more.
  int atom = 0, isym = 1, part = 1;
  float x[3] = {}, dx4[3] = {}, tz[3] = {};
  float g[9] = {};
  std::vector<float> sn, cs;  // positional waves
  // When kf is nonzero, the last of the kmod positional waves carries the sawtooth term, and
  // wavevalues reads its first two cosine entries as that term's parameters.
  int kmod = 0, kf = 0;
  float beta[6] = {};
  std::vector<float> bsn, bcs;  // ADP waves
  int kmoda = 0;
};

// Turns an atom reference into the image that wavevalues works on. It returns false when the
// reference cannot be resolved to an atom, and the caller then leaves that item with zero weights.
// The ADP part is filled only on request, that is for kind 4.
bool resolve(const std::string& ref, ItemAtomImage& r, bool adp) {
  int ierr = 0;
  if (atsymi(std::string(usedpart(ref)), r.atom, r.x, r.dx4, r.tz, r.isym, ierr) || r.atom < 1) return false;
  const int ia = r.atom, kp = metrics.KPhase;
  r.part = std::max(1, cm4.AtPart(ia));
  turnposwaves(ia, r.isym, r.part, kp, r.sn, r.cs, r.kmod, r.kf);
  getgammaintinv(r.isym, r.part, kp, r.g);
  if (!adp) return true;
  r.kmoda = std::min(cm4.NWave(ia, 3), MaxWave);
  // Room for at least one wave is kept even when kmoda is 0, so the arrays are never empty.
  r.bsn.assign(6 * static_cast<std::size_t>(std::max(r.kmoda, 1)), 0.f);
  r.bcs = r.bsn;
  if (cm4.AdpType(ia) < 2) {
    // An isotropic atom: its U in all three diagonal places (read back per component).
    for (int c = 0; c < 6; ++c) r.beta[c] = 0.f;
    // With no waves left, wavevalues skips makebetamod, and for such an atom it reads the value
    // straight from the atom's Beta(1).
    r.kmoda = 0;
    return true;
  }
  const float* rot = &symm.SymmRot3(1, 1, std::abs(r.isym), r.part, kp);
  float t[36];
  // The 6x6 matrix for the tensor components is quadratic in the rotation, so an overall sign of
  // the operator would cancel. The same matrix serves the mean tensor and each wave's sine and
  // cosine amplitudes.
  srotb(rot, rot, t);
  multm(t, &cm4.Beta(1, ia), r.beta, 6, 6, 1);
  for (int k = 1; k <= r.kmoda; ++k) {
    multm(t, &cm4.AdpSin(1, k, ia), &r.bsn[6 * (k - 1)], 6, 6, 1);
    multm(t, &cm4.AdpCos(1, k, ia), &r.bcs[6 * (k - 1)], 6, 6, 1);
  }
  return true;
}

// Equivalent U of a beta tensor: boueq gives the equivalent B, which is divided by 8 pi squared.
// The sigmas are passed as zeros because only the value is wanted.
float uequiv(const float* b, int part) {
  const float s[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  float beq = 0.f, sbeq = 0.f;
  boueq(b, s, 1, beq, sbeq, part);
  return beq / konst.EightPiSq;
}

// Values of kinds 1-4 for item it over the grid of this pass.
void wavevalues(int it, int kind, int comp, const ItemAtomImage& r, const float* T) {
  Grtcommon& g = grtcommon;
  Grtcurves& c = grtcurves;
  const int ndi = std::min(modul.NDimI, 3);
  const int ia = r.atom;
  float t0[3] = {0.f, 0.f, 0.f}, x40[3] = {0.f, 0.f, 0.f}, dt[3] = {0.f, 0.f, 0.f}, arg[3] = {0.f, 0.f, 0.f};
  int nt[3] = {1, 1, 1};
  // The parent's internal coordinate: its own q.x, and Gamma^-1 (t + the operator's t shift).
  float xp[3] = {cm4.AtX(1, ia), cm4.AtX(2, ia), cm4.AtX(3, ia)};
  qbyx(xp, x40, r.part);
  for (int i = 0; i < ndi; ++i) {
    arg[i] = r.tz[i] + T[i];
    nt[i] = g.NTGrid(i + 1);
    dt[i] = g.DTGrid(i + 1);
  }
  // The matrix is stored by columns with ndi rows. For ndi = 2 this gives t0[0] = g[0]*arg[0] +
  // g[2]*arg[1].
  for (int i = 0; i < ndi; ++i) {
    float s = 0.f;
    for (int k = 0; k < ndi; ++k) s += r.g[k * ndi + i] * arg[k];
    t0[i] = s;
  }
  const int n = std::min(g.NPoint, GrtMaxPoints);
  // Occupancy starts at 1 for each point, and the vector holds one element even when the grid is
  // empty.
  std::vector<float> occ(static_cast<std::size_t>(std::max(n, 1)), 1.f);
  makeoccmod(occ.data(), x40, t0, nt, dt, cm4.A0(ia), &cm4.OccSin(1, ia), &cm4.OccCos(1, ia), cm4.NWave(ia, 1),
             cm4.ModFun(ia, 1), r.g);
  if (r.kf != 0 && r.kmod > 0)
    makeoccmodsawtooth(occ.data(), x40, t0, nt, dt, r.cs[3 * (r.kmod - 1)], r.cs[3 * (r.kmod - 1) + 1], r.kf, r.g);
  float* work = c.Work.data();
  // Work must be cleared first: an atom without waves skips the calls below, and its zeros then
  // mean no displacement, so kind 2 gives the basic position.
  std::fill(c.Work.begin(), c.Work.end(), 0.f);
  if ((kind == 2 || kind == 3) && r.kmod > 0) makeposmod(work, x40, t0, nt, dt, r.sn.data(), r.cs.data(), r.kmod, r.kf, r.g);
  if (kind == 4 && r.kmoda > 0)
    makebetamod(work, x40, t0, nt, dt, r.bsn.data(), r.bcs.data(), r.kmoda, cm4.ModFun(ia, 3), r.g);
  const int kp = metrics.KPhase;
  // Components above 3 occur for the equivalent U of kind 4, which does not use the cell length,
  // so index 1 only keeps the lookup in range.
  const float cell = metrics.CellDir(comp <= 3 ? comp : 1, r.part, kp);
  const float level = g.RefLevelExplicit != 0 ? g.RefLevel : 0.f;
  const int ord[3] = {g.TAxisOrder(1), g.TAxisOrder(2), g.TAxisOrder(3)};
  const int ntg[3] = {g.NTGrid(1), g.NTGrid(2), g.NTGrid(3)};
  const int first = g.TAxisOrder(1);
  for (int i = 1; i <= n; ++i) {
    // The values come in the order of the modulation grid. A map stores them in the order of its
    // picture axes, while a curve keeps the running number.
    const int p = g.MapMode == 0 ? i : recmodtorecmap(i, ntg, ord, std::max(ndi, 1));
    float v = 0.f, w = occ[static_cast<std::size_t>(i - 1)];
    const float* u = work + 3 * static_cast<std::size_t>(i - 1);
    switch (kind) {
      // For kind 1 the occupancy is the plotted value itself. On a curve its weight becomes 1, so
      // that a low occupancy does not also lower the weight of its own point.
      case 1: v = w; if (g.MapMode == 0) w = 1.f; break;
      case 2: v = r.x[comp - 1] + u[comp - 1]; break;
      case 3: v = cell * u[comp - 1]; break;
      default: {
        // The tensor routine leaves six numbers per point, against three for displacements, so u
        // must not be used here.
        const float* db = work + 6 * static_cast<std::size_t>(i - 1);
        float b[6];
        for (int k = 0; k < 6; ++k) b[k] = r.beta[k] + db[k];
        // An isotropic atom gives the same constant at each point, whichever component was chosen.
        if (cm4.AdpType(ia) < 2) v = cm4.Beta(1, ia) / konst.EightPiSq;
        else if (comp <= 3) v = b[comp - 1] / metrics.UToBetaFactor(comp, r.part, kp);
        else v = uequiv(b, r.part);
      }
    }
    c.CurveXY(p, it) = v - level;
    c.CurveWeight(p, it) = w;
    // Column 0 holds the abscissa shared by the curves. With a left edge of 0 and a step of 0.1,
    // point 3 lies at 0.2.
    if (g.MapMode == 0) c.CurveXY(i, 0) = g.CurveBox(1) + static_cast<float>(i - 1) * g.DTGrid(first);
  }
}

// The unit is closed before its file is deleted. It is called both to clear a leftover file before
// a run and to tidy up after one.
void deletework(int unit, const std::string& name) {
  unitclose(unit);
  deletefile(name);
}

// Kind 5: the torsion routine of the distance component writes .scr, read back here.
void torsionvalues(int it) {
  Grtcommon& g = grtcommon;
  Grtcurves& c = grtcurves;
  std::string atoms[4];
  std::size_t len = 0;
  // The four names are padded to the width of the longest, since disttorsionangle gets them as
  // fixed-width fields. C1 beside O12 becomes three characters wide.
  for (int k = 1; k <= 4; ++k) len = std::max(len, usedpart(g.ItemAtom(k, it)).size());
  for (int k = 1; k <= 4; ++k) atoms[k - 1] = tofield(usedpart(g.ItemAtom(k, it)), static_cast<int>(len));
  // Zero weights come first, so an early return, or a point with no record, leaves nothing with
  // weight on the curve.
  for (int i = 1; i <= g.NPoint; ++i) c.CurveWeight(i, it) = 0.f;
  const std::string scr = structurebase() + ".scr";
  // A file left from an earlier torsion must go before the run, or its records could be read as
  // those of this item.
  deletework(DistL61Unit, scr);
  units.ErrFlag = 0;
  disttorsionangle(atoms, "");
  if (units.ErrFlag != 0 || !unitopened(DistL61Unit)) {
    deletework(DistL61Unit, scr);
    return;
  }
  unitrewind(DistL61Unit);
  const int ndi = std::max(std::min(modul.NDimI, 3), 1);
  const int ord[3] = {g.TAxisOrder(1), g.TAxisOrder(2), g.TAxisOrder(3)};
  const int ntg[3] = {g.NTGrid(1), g.NTGrid(2), g.NTGrid(3)};
  const float level = g.RefLevelExplicit != 0 ? g.RefLevel : 0.f;
  std::string bytes;
  int i = 0;
  // Each record is a 4-byte point number, a 4-byte angle and a 4-byte weight. A shorter record
  // ends the reading just as the end of the file does.
  while (unitreadbinary(DistL61Unit, bytes) == UnitOk && bytes.size() >= 12) {
    std::int32_t k;
    float tau, w;
    std::memcpy(&k, bytes.data(), 4);
    std::memcpy(&tau, bytes.data() + 4, 4);
    std::memcpy(&w, bytes.data() + 8, 4);
    ++i;
    // A point number outside the grid would index past the curve arrays.
    if (k < 1 || k > g.NPoint) continue;
    const int p = g.MapMode == 0 ? k : recmodtorecmap(k, ntg, ord, ndi);
    c.CurveXY(p, it) = tau - level;
    c.CurveWeight(p, it) = w;
    if (g.MapMode == 0) c.CurveXY(k, 0) = g.CurveBox(1) + static_cast<float>(k - 1) * g.DTGrid(g.TAxisOrder(1));
  }
  deletework(DistL61Unit, scr);
}

// Kinds 6-8: one central atom; its neighbours from .l61, in batches of ten curves.
void distvalues(int kind, bool nonmod, int& drawn) {
  Grtcommon& g = grtcommon;
  Grtcurves& c = grtcurves;
  const std::string l61 = structurebase() + ".l61";
  distreal(KeyOccCut) = -1111.f;
  units.ErrFlag = 0;
  distat();
  // The search closes its record file; it is read back here.
  if (units.ErrFlag == 0) openfile(DistL61Unit, l61, "unformatted", "old");
  if (units.ErrFlag != 0 || !unitopened(DistL61Unit)) {
    deletework(DistL61Unit, l61);
    return;
  }
  unitrewind(DistL61Unit);
  const std::string ref(usedpart(g.ItemAtom(1, 1)));
  const auto hash = ref.find('#');
  // The record name is compared as eight characters, so the symmetry part after # is cut off and
  // the rest is padded with blanks.
  const std::string central = tofield(hash == std::string::npos ? ref.substr(0, std::min<std::size_t>(ref.size(), 8)) : ref.substr(0, hash), 8);
  // From here NItem counts curves, no longer the requested items; grtdrawcurveormap puts it back
  // to 1 for kinds 6 and 8.
  g.NItem = 0;
  int batch = 0;
  if (kind != 7) {
    float t[3];
    grtmakelabel(g.IGraph, t);
  }
  const int code = 10 * kind;
  const int ndi = std::max(std::min(modul.NDimI, 3), 1);
  const int ord[3] = {g.TAxisOrder(1), g.TAxisOrder(2), g.TAxisOrder(3)};
  const int ntg[3] = {g.NTGrid(1), g.NTGrid(2), g.NTGrid(3)};
  const int nt[3] = {kliced.NT(1, 1), kliced.NT(2, 1), kliced.NT(3, 1)};
  // Curves start at minus the reference level, because bond valences are added straight onto this
  // value. With a level of 2, contributions totalling 2.1 end at 0.1.
  const float start = g.RefLevelExplicit != 0 ? -g.RefLevel : 0.f;
  const int first = g.TAxisOrder(1);
  DistRecord r;
  bool found = false;
  while (readdistrecord(DistL61Unit, r)) {
    if (r.Tag == "#1" && tofield(r.Name, 8) == central) {
      found = true;
      break;
    }
  }
  // Atom type of the central atom. Zero, when it was not found, fails the range test before the
  // bond-valence tables.
  int centraltype = found ? r.I1 : 0;
  std::string arm;
  int n = 0;           // the curve being filled
  bool filling = false;  // t records belong to curve n
  float r0 = 0.f, b = 0.37f, weight = 0.f;
  // Prepares curve NItem + 1 and, with the non-modulated structure shown, its companion just after
  // it. NItem grows by one only, so the companion must be counted later, by flush or after the
  // loop.
  auto startcurve = [&](const std::string& label, const std::string& label2) {
    const int copies = nonmod ? 2 : 1;
    for (int k = 0; k < copies; ++k) {
      const int m = g.NItem + 1 + k;
      for (int i = 1; i <= g.NPoint; ++i) {
        c.CurveXY(i, m) = start;
        c.CurveWeight(i, m) = 0.f;
      }
      g.ItemType(m) = code;
      g.CurveLabel(m) = tofield(label, 80);
      g.CurveLabel2(m) = tofield(label2, 80);
    }
    g.NItem += 1;
    n = g.NItem;
  };
  const bool map = g.MapMode != 0;
  bool done = false;  // a map needs its first curve only
  // Finishes the current curve: counts its companion and draws the batch once the arrays are full.
  // After drawing, the next curve starts again at 1, and batch = 1 tells later grtdrawcurves calls
  // that curves came before. Sums return at once, since their single curve stays open to the end.
  auto flush = [&]() {
    if (kind == 7 || n == 0) return;
    if (map) {
      done = true;
      return;
    }
    if (nonmod) g.NItem += 1;
    if (g.NItem >= GrtMaxItems) {
      grtdrawcurves(batch);
      batch = 1;
      g.NItem = 0;
      n = 0;
      drawn = 1;
    }
  };
  while (found && !done && readdistrecord(DistL61Unit, r)) {
    // A new central atom ends the neighbours of the one wanted.
    if (r.Tag == "#1") break;
    if (r.Tag == "#2" || r.Tag == "#3") {
      const std::string label = std::string(usedpart(r.Name.substr(0, std::min<std::size_t>(r.Name.size(), 8)))) + "#" +
                                std::string(usedpart(r.Text));
      const auto trim = [](std::string s) {
        const auto a = s.find_first_not_of(' ');
        return a == std::string::npos ? std::string() : s.substr(a);
      };
      if (r.Tag == "#2") {
        if (filling) flush();
        if (done) break;
        // Clearing this after the flush keeps a following #3 record from flushing, and so
        // counting, the same curve twice.
        filling = false;
        const int nt2 = r.I1;
        weight = r.R[0];
        r0 = 0.f;
        b = 0.37f;
        // Types outside the tables leave r0 at 0, which makes the sum skip this neighbour's
        // contribution.
        if (centraltype >= 1 && centraltype <= MaxAtType && nt2 >= 1 && nt2 <= MaxAtType) {
          r0 = bondval.BondValR0(centraltype, nt2);
          b = bondval.BondValB(centraltype, nt2);
        }
        // For angles the neighbour is only the first arm; the curve starts when a #3 record names
        // the second.
        if (kind == 8) {
          arm = trim(label);
          continue;
        }
        if (kind == 7) {
          // One curve serves all neighbours, so it is started only at the first; the later ones
          // add to it.
          if (g.NItem == 0) startcurve(trim(label), "");
          filling = true;
          continue;
        }
        startcurve(trim(label), "");
        filling = true;
        continue;
      }
      // "#3": the second atom of an angle; distances and sums skip it and its t records.
      if (kind != 8) {
        filling = false;
        continue;
      }
      if (filling) flush();
      if (done) break;
      startcurve(arm, trim(label));
      filling = true;
      continue;
    }
    if (!filling || n < 1) continue;
    const int k = r.I1;
    if (k < 1 || k > g.NPoint) continue;
    int idx[3] = {1, 1, 1};
    // The running number is split into one index per t axis, because the abscissa needs the index
    // along the picture's first axis.
    recunpack(k, idx, nt, ndi);
    const int p = g.MapMode == 0 ? k : recmodtorecmap(k, ntg, ord, ndi);
    if (g.MapMode == 0) {
      c.CurveXY(p, 0) = g.CurveBox(1) + static_cast<float>(idx[first - 1] - 1) * g.DTGrid(first);
      c.CurveWeight(p, n) = 1.f;
      if (nonmod) c.CurveWeight(p, n + 1) = 1.f;
    } else {
      c.CurveWeight(p, n) = 1.f;
    }
    const float oc = r.R[3], on = r.R[4], os = r.R[5];
    // A companion point always carries the value of the non-modulated structure.
    if (kind == 7) {
      // Bond valence is exp((r0 - d) / b). With r0 = 1.60, d = 1.97 and b = 0.37 it is exp(-1),
      // about 0.37. The companion takes d from R[0], the modulated curve from R[1].
      if (nonmod && r0 > 0.f) c.CurveXY(p, n + 1) += on * weight * std::exp((r0 - r.R[0]) / b);
      if (oc > g.OccLimit && r0 > 0.f) c.CurveXY(p, n) += on * weight * std::exp((r0 - r.R[1]) / b);
      else if (oc <= g.OccLimit) c.CurveWeight(p, n) = 0.f;
      continue;
    }
    const float level = g.RefLevelExplicit != 0 ? g.RefLevel : 0.f;
    // Stored before the occupancy test, so the companion keeps its point where the modulated curve
    // loses its own.
    if (nonmod) c.CurveXY(p, n + 1) = r.R[0] - level;
    if (oc <= g.OccLimit || on <= g.OccLimit || (kind == 8 && os <= g.OccLimit)) {
      c.CurveWeight(p, n) = 0.f;
      continue;
    }
    c.CurveXY(p, n) = r.R[1] - level;
  }
  // A curve still open when the records run out has not been through flush, so its companion is
  // counted here.
  if (nonmod && n > 0) g.NItem += 1;
  if (map) {
    g.NItem = std::min(g.NItem, 1);
  } else if (kind != 7 && g.NItem > 0) {
    grtdrawcurves(batch);
    drawn = 1;
  } else if (kind != 7 && batch != 0) {
    drawn = 1;
  }
  deletework(DistL61Unit, l61);
}

}  // namespace

// Renumbers a grid point for axes taken in another order, with the first axis in order running
// fastest. With nt = 4, 3 and order = 2, 1, the point with indices 2, 3 gives r = 1, then 2 + 3*1
// = 5, and returns 6. Both numberings start at 1.
int recmodtorecmap(int k, const int* nt, const int* order, int n) {
  int idx[6] = {1, 1, 1, 1, 1, 1};
  recunpack(k, idx, nt, n);
  int r = 0;
  for (int m = n; m >= 1; --m) {
    const int j = order[m - 1];
    r = idx[j - 1] - 1 + nt[j - 1] * r;
  }
  return r + 1;
}

// Prepares the distance component for one graph. The defaults must be loaded before the keys and
// the t grid are filled in, or they would overwrite them; inm40 runs last, on the finished
// settings.
void grtsetdistkeys(int kind, const float* t) {
  const Grtcommon& g = grtcommon;
  defaultdist();
  nactidist();
  units.ErrFlag = 0;
  Kliced& k = kliced;
  for (int p = 1; p <= MaxComp; ++p) {
    // Each composite part first gets a single-point grid, so axes that are not used count as one
    // in the product below.
    for (int i = 1; i <= 3; ++i) {
      k.TFirst(i, p) = 0.f;
      k.TLast(i, p) = 1.f;
      k.DT(i, p) = 0.f;
      k.NT(i, p) = 1;
    }
  }
  for (int j = 1; j <= std::min(modul.NDimI, 3); ++j) {
    // First and last t are the same on purpose: the extent of the grid is given by the number of
    // points and the step.
    k.TFirst(j, 1) = k.TLast(j, 1) = t[j - 1];
    k.NT(j, 1) = g.NTGrid(j);
    k.DT(j, 1) = g.DTGrid(j);
  }
  const int ncomp = std::max(comp.NComp, 1);
  for (int p = 2; p <= std::min(ncomp, MaxComp); ++p)
    for (int i = 1; i <= 3; ++i) {
      k.TFirst(i, p) = k.TFirst(i, 1);
      k.TLast(i, p) = k.TLast(i, 1);
      k.NT(i, p) = k.NT(i, 1);
      k.DT(i, p) = k.DT(i, 1);
    }
  // Total number of grid points per part. Grids of 21 and 5 points give 105.
  for (int p = 1; p <= MaxComp; ++p) {
    int all = 1;
    for (int i = 1; i <= std::max(modul.NDimI, 1); ++i) all *= std::max(k.NT(i, p), 1);
    k.NTAll(p) = all;
  }
  if (kind == 6) {
    distreal(KeyDMin) = 0.f;
    // A distance curve needs no neighbours beyond the upper edge of the picture.
    distreal(KeyDMax) = g.CurveBox(4);
    distint(KeyAngles) = 0;
  } else if (kind == 7 || kind == 8) {
    distreal(KeyDMin) = 0.f;
    distreal(KeyDMax) = g.DMaxBV;
    distint(KeyAngles) = kind == 8 ? 1 : 0;
  }
  // Maps have no picture limit: the largest distance is the bond-valence one.
  if (kind == 6 && g.MapMode != 0) distreal(KeyDMax) = g.DMaxBV;
  distint(KeyFullCoor) = 1;
  distint(KeyEach) = 1;
  distint(KeyTTables) = 0;
  k.DistRun = 0;
  int flag = 0;
  inm40(flag);
}

// Default level for an item kind: 2 for a bond-valence map, the unmodulated value for an ADP,
// otherwise 0. An isotropic atom ignores the component, and a component outside 1 to 3 gives the
// equivalent U.
float grtsetreflevel(int ia, int isw, int kind, int comp) {
  if (kind == 7) return grtcommon.MapMode == 0 ? 0.f : 2.f;
  if (kind != 4 || ia < 1) return 0.f;
  const int part = std::max(isw, 1);
  if (cm4.AdpType(ia) < 2) return cm4.Beta(1, ia) / konst.EightPiSq;
  if (comp >= 1 && comp <= 3) return cm4.Beta(comp, ia) / metrics.UToBetaFactor(comp, part, metrics.KPhase);
  return uequiv(&cm4.Beta(1, ia), part);
}

void resetgrtsetparlimits() { lastlimitkind = 0; }

// Keeps ParMin and ParMax in step with the two edit fields edw and edw + 1. A change of kind loads
// the table values; for the same kind the typed numbers are read back, so they survive a repeated
// call. With edw = 0 only the stored limits change.
void grtsetparlimits(int edw, int kind) {
  Grtcommon& g = grtcommon;
  if (kind != lastlimitkind) {
    // Indexed directly by kind, so entry 0 is a filler. Kind 5, the torsion angle, gets -180 to
    // 180.
    static const float lower[9] = {0.f, -0.1f, -0.5f, -0.5f, 0.f, -180.f, 2.f, 1.f, 90.f};
    static const float upper[9] = {0.f, 1.1f, 0.5f, 0.5f, 0.1f, 180.f, 4.f, 3.f, 180.f};
    if (kind >= 1 && kind <= 8) {
      g.ParMin = lower[kind];
      g.ParMax = upper[kind];
    }
  } else if (edw > 0 && edwstatequest(edw) != 0) {
    fequestrealfromedw(edw, g.ParMin);
    fequestrealfromedw(edw + 1, g.ParMax);
  }
  if (edw > 0) {
    fequestrealedwopen(edw, g.ParMin, false, false);
    fequestrealedwopen(edw + 1, g.ParMax, false, false);
  }
  lastlimitkind = kind;
}

void grtchangebondvalcoeff() { setcommandsdistfromrivavo(); }

// Moves to the graph asked for, computes the values and draws them. A map computes all its graphs
// into the scratch file before drawing, a curve picture only the current one. On return drawn
// tells whether anything was drawn.
void grtdrawcurveormap(int dir, int isnew, int& drawn) {
  Grtcommon& g = grtcommon;
  Grtcurves& c = grtcurves;
  drawn = 0;
  const bool map = g.MapMode != 0;
  if (modul.NDimI > 1) {
    if (dir < 0) g.IGraph = std::max(g.IGraph - 1, 1);
    if (dir > 0) g.IGraph = std::min(g.IGraph + 1, g.NGraph);
  }
  // An item type is ten times the kind plus the component, so 43 means kind 4, component 3. The
  // first item decides for the whole picture.
  const int kind = g.ItemType(1) / 10;
  // A map that is not new is redrawn without computing its values again.
  if (map && isnew == 0) {
    grtmakelabel(g.IGraph, nullptr);
    grtdrawmap(0);
    drawn = 1;
    return;
  }
  const int passes = map ? g.NGraph : 1;
  int step = 0;
  if (map) {
    // The sections are written from the start of the scratch file, one per pass, so it has to be
    // rewound first.
    if (g.LnScratch > 0) unitrewind(g.LnScratch);
    feflowchartopen(-1.f, -1.f, 1, g.NGraph, "Calculation of maps", "", "");
  }
  const bool nonmod = !map && g.DrawNonMod != 0 && kind >= 6;
  if (kind >= 6 && !map) {
    // Even curves are the companions, following the order startcurve lays them down; a negative
    // colour marks them.
    const int white = colororder("White");
    for (int k = 1; k <= GrtMaxItems; ++k) g.ItemColor(k) = nonmod && k % 2 == 0 ? -white : white;
  }
  // The model as the distance component reads it, before the atoms are transformed.
  {
    float T[3] = {0.f, 0.f, 0.f};
    grtmakelabel(map ? 1 : g.IGraph, T);
    grtsetdistkeys(kind, T);
    units.ErrFlag = 0;
  }
  std::vector<ItemAtomImage> images;
  std::vector<bool> ok;
  const int nitems = kind >= 6 ? 1 : g.NItem;
  if (kind >= 6) {
    const std::string ref(usedpart(g.ItemAtom(1, 1)));
    const auto hash = ref.find('#');
    kliced.CentralAtomRef = tofield(hash == std::string::npos ? std::string() : ref, 80);
    const std::string name = hash == std::string::npos ? ref.substr(0, std::min<std::size_t>(ref.size(), 8)) : ref.substr(0, hash);
    if ((kind == 6 || kind == 7) && nonmod) g.ItemAtom(2, 1) = g.ItemAtom(1, 1);
    const int ia = ktat(cm4.Atom.data(), cm4.NAtAll, name);
    // Only the chosen atom is flagged as a central atom; all the others are cleared.
    for (int i = 1; i <= MaxAtAll; ++i) kliced.CentralFlag(i) = i == ia ? 1 : 0;
  } else {
    // Items are numbered from 1, hence the extra element.
    images.resize(static_cast<std::size_t>(nitems + 1));
    ok.assign(static_cast<std::size_t>(nitems + 1), false);
    for (int it = 1; it <= nitems; ++it) {
      if (kind == 5) {
        // Torsions pass their atom names on as text, so they need no image.
        ok[it] = true;
        continue;
      }
      // The image does not depend on t, so it is resolved once and used again in each pass. The
      // error flag is cleared afterwards, so one bad reference does not stop the other items.
      ok[it] = resolve(g.ItemAtom(1, it), images[it], kind == 4);
      units.ErrFlag = 0;
    }
  }
  std::vector<float> record;
  for (int m = 1; m <= passes; ++m) {
    float T[3] = {0.f, 0.f, 0.f};
    grtmakelabel(map ? m : g.IGraph, T);
    grtsetdistkeys(kind, T);
    units.ErrFlag = 0;
    if (kind <= 4) {
      for (int it = 1; it <= nitems; ++it) {
        // Cleared before the test below, so an unresolved item does not keep the weights of an
        // earlier drawing.
        for (int i = 1; i <= g.NPoint; ++i) c.CurveWeight(i, it) = 0.f;
        if (!ok[it]) continue;
        const int comp = std::max(g.ItemType(it) % 10, 1);
        wavevalues(it, kind, comp, images[it], T);
      }
    } else if (kind == 5) {
      for (int it = 1; it <= nitems; ++it) torsionvalues(it);
    } else {
      distvalues(kind, nonmod, drawn);
    }
    // Cleared here so that a nonzero flag after febudebreak can only come from the progress calls
    // that follow.
    units.ErrFlag = 0;
    if (map) {
      // A map shows the first item.
      const int it = 1;
      record.assign(static_cast<std::size_t>(g.NPoint), 0.f);
      for (int i = 1; i <= g.NPoint; ++i) record[static_cast<std::size_t>(i - 1)] = c.CurveXY(i, it);
      if (g.LnScratch > 0) unitwritebinary(g.LnScratch, record.data(), record.size() * sizeof(float));
      int ich = 0;
      feflowchartevent(step, ich);
      if (ich == 3) {
        febudebreak();
        if (units.ErrFlag != 0) return;
      }
    }
  }
  if (map) feflowchartremove();
  // The search has overwritten the first item's type and the item count, so both are restored for
  // the next call. The curves were already drawn in distvalues, so only a map is left to draw.
  if (kind == 6 || kind == 8) {
    g.ItemType(1) = 10 * kind;
    g.NItem = 1;
    if (map) {
      grtmakelabel(g.IGraph, nullptr);
      grtdrawmap(isnew);
      drawn = 1;
    }
  } else {
    grtmakelabel(g.IGraph, nullptr);
    if (!map) {
      grtdrawcurves(0);
      drawn = g.NItem > 0 ? 1 : 0;
    } else {
      grtdrawmap(isnew);
      drawn = 1;
    }
  }
  // The end mark has to be written before the list unit is closed below.
  if (!map && commhc.HardCopy == 6 && unitopened(GrtListUnit)) unitwriterecord(GrtListUnit, "# end of file");
  if (!map) {
    int ich = 0;
    if (commhc.HardCopy != 0) fehardcopy(commhc.HardCopy, "close", ich);
    unitclose(GrtListUnit);
  }
  // The hard-copy request holds for this drawing only.
  commhc.HardCopy = 0;
}

}  // namespace vorn
