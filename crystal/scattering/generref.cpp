#include "crystal/scattering/generref.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/metrics/setmet.h"
#include "crystal/spacegroups/systextref.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

GenerRefHooks generrefhooks;

namespace {

constexpr int OutUnit = 91;

struct Refl {
  std::int64_t code;
  int key;   // trunc(10^6 sin(theta)/lambda)
  int mult;
  int ih[6];
};

// Progress window of the scan: one step per point of the index box.
void progressopen(std::string_view title, int nstep, int ntotal) {
  feflowchartopen(-1.f, -1.f, nstep, ntotal, title, " ", " ");
}
// True when the user cancelled and confirmed it: ErrFlag is then 1.
bool progresscancelled(int& n) {
  int ich = 0;
  feflowchartevent(n, ich);
  if (ich == 0) return false;
  febudebreak();
  return units.ErrFlag != 0;
}
void progressremove() { feflowchartremove(); }

// The leading repeat count of an index field, "(3i4,..." -> "(ni4,...".
std::string withindexcount(const std::string& format, int n) {
  std::size_t open = format.find('(');
  if (open == std::string::npos) return format;
  std::size_t k = open + 1;
  while (k < format.size() && (format[k] == ' ' || (format[k] >= '0' && format[k] <= '9'))) ++k;
  return format.substr(0, open + 1) + std::to_string(n) + format.substr(k);
}

std::string phasefilename(int p) {
  const std::string base = file.StructureName.substr(0, static_cast<std::size_t>(std::max(file.StructureNameLen, 0)));
  return base + ".l" + std::to_string(p + 91);
}

// Mixed-radix code of x over the positions perm[0..n-1], the first the most significant.
std::int64_t packcode(const int* x, const int* perm, const int* b, int n) {
  std::int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    const int k = perm[i];
    v = v * (2 * b[k] + 1) + (x[k] + b[k]);
  }
  return v;
}

bool iswave(const int* sat, int d, int p) {
  bool zero = true;
  for (int j = 0; j < d; ++j) zero = zero && sat[j] == 0;
  if (zero) return true;
  for (int i = 1; i <= cm4.NWaveMax; ++i) {
    bool plus = true, minus = true;
    for (int j = 0; j < d; ++j) {
      plus = plus && sat[j] == waves.KWave(j + 1, i, p);
      minus = minus && sat[j] == -waves.KWave(j + 1, i, p);
    }
    if (plus || minus) return true;
  }
  return false;
}

// Basic data back from the file after the supercell change, with the phase's section symmetry.
void restorebasic(int p) {
  const int err = units.ErrFlag;
  if (generrefhooks.iom50 == nullptr) {
    fechybne(-1.f, -1.f, "the basic data cannot be read again after the supercell change", " ", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  generrefhooks.iom50(0, 0);
  if (units.ErrFlag != 0) return;
  restorephase(p);
  comsym(p, 0);
  units.ErrFlag = std::max(units.ErrFlag, err);
}

struct PhaseOut {
  int unit = 0;  // 0: none opened
  std::string name;
};

// The scan of one phase: its dimensions, satellite limits, packing order, index box of every
// part, the digit ranges of the code and the reflections found.
struct Scan {
  int p = 1, nd = 3, dd = 0, ncomp = 1;
  int msat[3] = {0, 0, 0};
  int perm[6] = {2, 0, 1, 3, 4, 5};
  int hmin[MaxComp][6] = {}, hmax[MaxComp][6] = {};
  int b[6] = {0, 0, 0, 0, 0, 0};
  int c = 1, nsym = 1;
  bool wavesat = false;
  float sthlmax = 0.f;
  std::vector<Refl> list;
  bool full = false;
};

// The commensurate phase as its supercell in three dimensions; false after a failure.
bool tosupercell(int p, bool& commenchanged) {
  int ierr = 0;
  commenchanged = true;
  supersgtosupercellsg(ierr);
  if (ierr != 0) {
    units.ErrFlag = 1;
    return false;
  }
  for (int i = 1; i <= 3; ++i) metrics.CellDir(i, 1, p) *= static_cast<float>(commen.NCommen(i, 1, p));
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  comp.NComp = 1;
  setmet(0);
  return units.ErrFlag == 0;
}

// Index box of every part; returns the number of its points.
double indexboxes(Scan& sc) {
  const int p = sc.p, nd = sc.nd, dd = sc.dd;
  double total = 0.;
  for (int isw = 1; isw <= sc.ncomp; ++isw) {
    for (int i = 1; i <= 3; ++i) {
      float v = metrics.CellDir(i, isw, p) * 2.f * sc.sthlmax;
      for (int j = 1; j <= dd; ++j) v += std::fabs(modul.QVec(i, j, isw, p) * static_cast<float>(sc.msat[j - 1]));
      sc.hmax[isw - 1][i - 1] = static_cast<int>(std::lround(v));
      sc.hmin[isw - 1][i - 1] = -sc.hmax[isw - 1][i - 1];
    }
    for (int i = 4; i <= nd; ++i) {
      sc.hmax[isw - 1][i - 1] = sc.msat[i - 4];
      sc.hmin[isw - 1][i - 1] = -sc.msat[i - 4];
    }
    double points = 1.;
    for (int i = 0; i < 6; ++i) points *= sc.hmax[isw - 1][i] - sc.hmin[isw - 1][i] + 1;
    total += points;
  }
  return total;
}

// Digit ranges of the code in the common basis.
void digitranges(Scan& sc) {
  const int p = sc.p, nd = sc.nd, dd = sc.dd;
  int* b = sc.b;
  const int* msat = sc.msat;
  for (int isw = 1; isw <= sc.ncomp; ++isw) {
    for (int i = 1; i <= nd; ++i) {
      float s = 0.f;
      for (int j = 1; j <= nd; ++j)
        s += static_cast<float>(sc.hmax[isw - 1][j - 1]) * comp.WMat((i - 1) * nd + j, isw, p);
      b[i - 1] = std::max(b[i - 1], static_cast<int>(std::lround(std::fabs(s))));
    }
  }
  if (dd < 1) return;
  int sat[6] = {0, 0, 0, 0, 0, 0}, y[6];
  for (int pp = -msat[2]; pp <= msat[2]; ++pp)
    for (int n = -msat[1]; n <= msat[1]; ++n)
      for (int m = -msat[0]; m <= msat[0]; ++m) {
        sat[3] = m;
        sat[4] = n;
        sat[5] = pp;
        for (int j = 1; j <= symm.NSymm; ++j) {
          indtr(sat, &symm.SymmRot(1, j, 1, p), y, nd);
          for (int i = 4; i <= nd; ++i) b[i - 1] = std::max(b[i - 1], std::abs(y[i - 1]));
        }
      }
  // Equivalents may carry higher satellite orders than the box; their main indices then reach
  // beyond the box too, and the digits must hold them.
  for (int i = 1; i <= 3; ++i) {
    float v = metrics.CellDir(i, 1, p) * 2.f * sc.sthlmax;
    for (int j = 1; j <= dd; ++j) v += std::fabs(modul.QVec(i, j, 1, p)) * static_cast<float>(b[j + 2]);
    b[i - 1] = std::max(b[i - 1], static_cast<int>(std::lround(v)) + 1);
  }
}

// Point pt of part isw's box: kept when it is within sin(theta)/lambda, in that part only, not
// absent, a wave's satellite when asked, and the first of its equivalents by its code; the list
// asks once, when full, whether to go on (ErrFlag 1 for No).
void offerpoint(Scan& sc, int isw, const int* pt) {
  const int p = sc.p, nd = sc.nd, dd = sc.dd, c = sc.c;
  float h[3], s, sq;
  fromindsinthl(pt, h, s, sq, isw, 0);
  if (s > sc.sthlmax || s < 1e-5f) return;
  int x[6] = {0, 0, 0, 0, 0, 0};
  if (isw == 1) {
    for (int i = 0; i < nd; ++i) x[i] = pt[i];
  } else {
    indtr(pt, &comp.WMat(1, isw, p), x, nd);
    bool outside = false;
    for (int i = 4; i <= nd; ++i) outside = outside || std::abs(x[i - 1]) > sc.msat[i - 4];
    if (!outside) return;
  }
  if (systextref(x, 1)) return;
  if (dd >= 1 && sc.wavesat && !iswave(pt + 3, dd, p)) return;
  const std::int64_t own = packcode(x, sc.perm, sc.b, nd);
  int k = 0, y[6], ym[6];
  for (int j = 1; j <= symm.NSymm; ++j) {
    indtr(x, &symm.SymmRot(1, j, 1, p), y, nd);
    std::int64_t code = packcode(y, sc.perm, sc.b, nd);
    if (code > own) return;
    if (code == own) ++k;
    if (c == 1) {
      for (int i = 0; i < nd; ++i) ym[i] = -y[i];
      code = packcode(ym, sc.perm, sc.b, nd);
      if (code > own) return;
      if (code == own) ++k;
    }
  }
  Refl r{};
  r.code = own;
  r.key = static_cast<int>(1.0e6 * static_cast<double>(s));
  r.mult = ((3 - c) * sc.nsym) / std::max(k, 1);
  for (int i = 0; i < 6; ++i) r.ih[i] = x[i];
  sc.list.push_back(r);
  if (static_cast<int>(sc.list.size()) >= MaxRefGen) {
    infow.NInfo = 1;
    infow.TextInfo(1) = "Maximum number " + std::to_string(MaxRefGen) + " of reflection reached before end";
    infow.TextInfo(1).resize(75, ' ');
    const bool yes = feyesnoheader(-1.f, -1.f, "Do you want to continue with incomplete set?", 0);
    infow.NInfo = 0;
    if (!yes) {
      units.ErrFlag = 1;
      return;
    }
    units.ErrFlag = 0;
    sc.full = true;
  }
}

// Every part's box scanned, h outermost to p innermost; false after a cancel or a failure.
bool scanboxes(Scan& sc) {
  int nstep = 0;
  for (int isw = 1; isw <= sc.ncomp && !sc.full; ++isw) {
    const int* lo = sc.hmin[isw - 1];
    const int* hi = sc.hmax[isw - 1];
    int pt[6];
    for (int i = 0; i < 6; ++i) pt[i] = lo[i];
    // Odometer over h (outermost) .. p (innermost).
    for (bool more = true; more && !sc.full;) {
      if (progresscancelled(nstep)) {
        progressremove();
        return false;
      }
      offerpoint(sc, isw, pt);
      if (units.ErrFlag != 0) {
        progressremove();
        return false;
      }
      int i = 5;
      for (; i >= 0; --i) {
        if (pt[i] < hi[i]) {
          ++pt[i];
          break;
        }
        pt[i] = lo[i];
      }
      more = i >= 0;
    }
  }
  return true;
}

// Supercell reflections back to (3+d) indices of the basic cell; those that are not, or not a
// wave's satellite when asked, are dropped. False after a failure.
bool tobasiccell(int p, const int* ms, int dbasic, bool wavesat, std::vector<Refl>& list, std::vector<int>& order,
                 bool& commenchanged) {
  std::vector<int> ncommen(3);
  for (int i = 1; i <= 3; ++i) ncommen[i - 1] = commen.NCommen(i, 1, p);
  restorebasic(p);
  commenchanged = false;
  if (units.ErrFlag != 0) {
    progressremove();
    return false;
  }
  const int maxs = std::max({ms[0], ms[1], ms[2]});
  std::vector<int> kept;
  for (int idx : order) {
    Refl& r = list[idx];
    float h[3], dev[3];
    for (int i = 0; i < 3; ++i) h[i] = static_cast<float>(r.ih[i]) / static_cast<float>(ncommen[i]);
    int x[6] = {0, 0, 0, 0, 0, 0};
    chngind(h, x, 1, dev, maxs, 1, true);
    if (dev[0] > 0.01f || dev[1] > 0.01f || dev[2] > 0.01f) continue;
    if (dbasic >= 1 && wavesat && !iswave(x + 3, dbasic, p)) continue;
    for (int i = 0; i < 6; ++i) r.ih[i] = x[i];
    kept.push_back(idx);
  }
  order.swap(kept);
  return true;
}

// The list in its order to unit: mode 2 with d spacings, else as reflection records ending by
// " 999".
void writelist(int unit, int p, int mode, bool sixindex, const std::vector<Refl>& list,
               const std::vector<int>& order) {
  const int ndw = modul.NDim;
  if (mode == 2) {
    std::string format = "(3i4,f11.6,i4)";
    format[1] = static_cast<char>('0' + ndw);
    for (int idx : order) {
      const Refl& r = list[idx];
      unitwrite(unit, format, {recarr(r.ih, ndw), 500000.0 / r.key, r.mult});
    }
    return;
  }
  const int n = sixindex ? 6 : ndw;
  const std::string format = sixindex ? formc.Format6Index : withindexcount(formc.FormatRefl, n);
  for (int idx : order) {
    const Refl& r = list[idx];
    unitwrite(unit, format, {recarr(r.ih, n), 1.0f, static_cast<float>(r.mult), 1, 0, p, r.key / 1.0e6});
  }
  unitwriterecord(unit, " 999");
}

// Scans phase p and writes its list to unit; false after a cancel or a failure (ErrFlag 1).
bool generphase(int p, std::string_view title, float sthlmax, const int* maxsat, bool wavesat,
                bool friedel, int mode, int unit, bool sixindex, bool& commenchanged) {
  restorephase(p);
  const int d = modul.NDimI;
  int ms[3] = {0, 0, 0};
  for (int j = 0; j < d && j < 3; ++j) {
    if (wavesat) {
      for (int i = 1; i <= cm4.NWaveMax; ++i) ms[j] = std::max(ms[j], std::abs(waves.KWave(j + 1, i, p)));
    } else {
      ms[j] = maxsat[(p - 1) * 3 + j];
    }
  }
  const int dbasic = d;
  const bool commensurate = commen.ICommen > 0;
  if (commensurate && !tosupercell(p, commenchanged)) return false;
  Scan sc;
  sc.p = p;
  sc.nd = modul.NDim;
  sc.dd = modul.NDimI;
  sc.ncomp = comp.NComp;
  const int dd = sc.dd;
  sc.msat[0] = dd >= 1 ? ms[0] : 0;
  sc.msat[1] = dd >= 2 ? ms[1] : 0;
  sc.msat[2] = dd >= 3 ? ms[2] : 0;
  sc.wavesat = wavesat;
  sc.sthlmax = sthlmax;

  // Packing order: l, h, k, m, n, p; in mode 1 monoclinic groups with the unique axis first.
  if (mode == 1 && symm.CrSystem % 10 == 2 && symm.CrSystemAxis >= 1 && symm.CrSystemAxis <= 3) {
    const int u = symm.CrSystemAxis, v = u % 3 + 1;
    sc.perm[0] = u - 1;
    sc.perm[1] = v - 1;
    sc.perm[2] = 6 - u - v - 1;
  }
  const double total = indexboxes(sc);
  digitranges(sc);
  sc.c = friedel ? 1 : symm.ICentro;
  sc.nsym = std::max(symm.NSymm, 1);
  const int ntotal = static_cast<int>(std::min(total, 2.0e9));
  progressopen(title, std::max(static_cast<int>(std::lround(0.005 * ntotal)), 10), ntotal);
  if (!scanboxes(sc)) return false;

  const std::vector<Refl>& list = sc.list;
  std::vector<int> order(list.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (mode == 0 || mode == 2) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int z) { return list[a].key < list[z].key; });
  } else {
    std::sort(order.begin(), order.end(), [&](int a, int z) { return list[a].code < list[z].code; });
  }
  if (commensurate && !tobasiccell(p, ms, dbasic, wavesat, sc.list, order, commenchanged)) return false;
  comsg.NRefGen = static_cast<int>(order.size());
  writelist(unit, p, mode, sixindex, sc.list, order);
  progressremove();
  unitrewind(unit);
  return true;
}

// One record of a phase file; false when the file is exhausted.
struct Pending {
  int ih[6];
  float a, mult;
  int i1, i2, phase;
  float s;
};
bool readpending(int unit, Pending& r) {
  const int code = unitread(unit, formc.Format6Index,
                            {recarrin(r.ih, 6), r.a, r.mult, r.i1, r.i2, r.phase, r.s});
  return code == RecOk && r.ih[0] <= 900;
}

void mergephases(const std::vector<PhaseOut>& out, int mode) {
  const int np = static_cast<int>(out.size());
  if (mode == 2) {
    std::string rec;
    for (const PhaseOut& o : out)
      while (unitreadrecord(o.unit, rec) == UnitOk) unitwriterecord(OutUnit, rec);
    return;
  }
  std::vector<Pending> pend(np);
  std::vector<bool> live(np);
  for (int i = 0; i < np; ++i) live[i] = readpending(out[i].unit, pend[i]);
  for (;;) {
    int best = -1;
    for (int i = 0; i < np; ++i)
      if (live[i] && (best < 0 || pend[i].s < pend[best].s)) best = i;
    if (best < 0) break;
    const Pending& r = pend[best];
    unitwrite(OutUnit, formc.Format6Index, {recarr(r.ih, 6), r.a, r.mult, r.i1, r.i2, r.phase, r.s});
    live[best] = readpending(out[best].unit, pend[best]);
  }
  unitwriterecord(OutUnit, " 999");
}

void closephasefiles(std::vector<PhaseOut>& out) {
  for (PhaseOut& o : out)
    if (o.unit > 0) {
      unitclose(o.unit, true);
      o.unit = 0;
    }
}

}  // namespace

void generrefpwd(std::string_view title, float sthlmax, const int* maxsat, const bool* wavesat,
                 const bool* friedel, int mode) {
  units.ErrFlag = 0;
  comsg.NRefGen = 0;
  const int np = metrics.NPhase;
  const bool several = np > 1;
  const bool sixindex = several || baskeys.PowderData != 0;
  std::vector<PhaseOut> out;
  bool ok = true;
  int changed = 0;  // phase whose basic data still carry the supercell change
  for (int p = 1; p <= np && ok; ++p) {
    int unit = OutUnit;
    if (several) {
      PhaseOut o;
      o.unit = nextlogicnumber();
      o.name = phasefilename(p);
      if (o.unit < 0) {
        fechybne(-1.f, -1.f, "no free unit for the file \"" + o.name + "\"", " ", 0, 2);
        units.ErrFlag = 1;
        ok = false;
        break;
      }
      openfile(o.unit, o.name, "formatted", "unknown");
      if (units.ErrFlag != 0) {
        ok = false;
        break;
      }
      out.push_back(o);
      unit = o.unit;
    }
    bool commenchanged = false;
    ok = generphase(p, title, sthlmax, maxsat, wavesat[p - 1], friedel[p - 1], mode, unit, sixindex,
                    commenchanged);
    if (commenchanged) changed = p;
  }
  if (ok && several) {
    mergephases(out, mode);
    unitrewind(OutUnit);
  }
  closephasefiles(out);
  if (changed > 0) restorebasic(changed);
  if (!ok) units.ErrFlag = 1;
  restorephase(metrics.KPhaseBasic);
}

void generref(std::string_view title, float sthlmax, const int* maxsat, bool friedel, int mode) {
  bool wavesat[MaxPhase], fr[MaxPhase];
  for (int p = 0; p < MaxPhase; ++p) {
    wavesat[p] = false;
    fr[p] = friedel;
  }
  generrefpwd(title, sthlmax, maxsat, wavesat, fr, mode);
}

}  // namespace vorn
