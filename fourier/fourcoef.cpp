/*
 * Turns the reflections of the input file into the coefficients of the Fourier sum. fourcoefpasses
 * reads the input twice: the first pass finds the largest index along each map axis, which fixes
 * how MergeList packs indices into keys, and the second computes the coefficient for the map type,
 * expands it by symmetry and merges coinciding images. The results go both to the scratch file on
 * unit 82 and to fourcoefs. The form factor functions supply the fall-off that Patterson
 * sharpening divides out. fourinput, the symmetry and limits.MapAxis must be set before the passes
 * run.
 */
#include "fourier/fourcoef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/comp.h"
#include "crystal/const.h"
#include "crystal/maths/finter.h"
#include "crystal/scattering/reflindices.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/fouprelim.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

std::vector<FourCoef> fourcoefs;
FourInput fourinput;

namespace {

// One reflection of the input.
struct Reflection {
  int ih[6] = {};
  int phase = 1;
  float v[13] = {};  // Fo1, Fo2, Fc, Ac, Bc, Ar, Br, As, Bs, Asr, Bsr, sigma1, sigma2
};

enum class Read { Ok, End, Failed };

Read readrecord(Reflection& r) {
  // The record is cleared first because .m91 fills only the indices, Fo and the phase; the
  // calculated values then stay 0 and do not carry over from an earlier reflection.
  r = Reflection();
  int code = 0;
  const int unit = fourinput.unit;
  if (unit == 80) {
    code = unitread(80, fourinput.format, {recarrin(r.ih, modul.NDimMax), r.phase, recarrin(r.v, 13)});
  } else {
    float fi = 0.f, sig = 0.f;
    if (fourinput.powder) {
      int i1 = 0, i2 = 0;
      code = unitread(91, "(6i4,2f9.1,3i2,f9.6)", {recarrin(r.ih, 6), fi, sig, i1, i2, r.phase});
    } else {
      code = unitread(91, formc.FormatRefl, {recarrin(r.ih, modul.NDim), fi, sig});
      r.phase = metrics.KPhase;
    }
    // .m91 holds intensities: 25 gives Fo = 5, and a negative one gives 0, not the root of a
    // negative number.
    const float fo = fi > 0.f ? std::sqrt(fi) : 0.f;
    r.v[0] = r.v[1] = fo;
  }
  if (code == RecEnd) return Read::End;
  if (code != RecOk) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return Read::Failed;
  }
  // A first index above 900 is an end mark, so the reflections stop there even when more records
  // follow.
  if (r.ih[0] > 900) return Read::End;
  return Read::Ok;
}

bool otherphase(const Reflection& r) {
  // Single-crystal .m91 records have no phase column; readrecord gives them the current phase, so
  // they need no test.
  return (fourinput.unit == 80 || fourinput.powder) && r.phase != metrics.KPhase;
}

void transformbyw(int* ih) {
  const int subsys = fourint(FourSubsys);
  if (subsys <= 1) return;
  // The result goes to a separate array because each new index depends on several old ones.
  int out[6] = {};
  indtr(ih, &comp.WMat(1, subsys, metrics.KPhase), out, modul.NDim);
  for (int j = 0; j < modul.NDim; ++j) ih[j] = out[j];
}

const float* rotation(int is) { return &symm.SymmRot(1, is, fourint(FourSubsys), metrics.KPhase); }

bool deformationfail(const char* line1) {
  fechybne(-1.f, -1.f, line1, "the defomation map cannot be calculated", 1, 2);
  units.ErrFlag = 1;
  return false;
}

// The reference pair of map type 9 into r.
bool readreference(Reflection& r) {
  if (fourinput.refunit == 0) return deformationfail("incorrect reference M80 file");
  Reflection ref;
  int code = unitread(fourinput.refunit, fourinput.format,
                      {recarrin(ref.ih, modul.NDimMax), ref.phase, recarrin(ref.v, 13)});
  if (code != RecOk) return deformationfail("incorrect reference M80 file");
  // The two files are read in step, one reference record per call, so the indices must agree
  // before the values may be subtracted.
  for (int j = 0; j < modul.NDim; ++j)
    if (ref.ih[j] != r.ih[j]) return deformationfail("incompatible reference M80 file");
  // Fo is replaced by that of the reference, which the cutting test then sees. The calculated
  // parts of the reference go into slots 5 and 6, the ones map types 7 and 9 subtract.
  r.v[0] = ref.v[0];
  r.v[1] = ref.v[1];
  r.v[5] = ref.v[3];
  r.v[6] = ref.v[4];
  return true;
}

// Sums over all images with the same indices; count turns them into means when the list is
// written.
struct MergeEntry {
  std::int64_t key;
  double a, b, ua, ub;
  int count;
};

// Collects coefficients by index. The indices are packed into one integer as digits of mixed
// radix, which is unique only while each |h[j]| stays within e[j]; the first pass guarantees that.
// With e = (2, 3) and r = (5, 7), the pair (-1, 2) becomes 1 + 5 * 5 = 26, and writeout gets back
// 26 % 5 - 2 = -1 and 5 - 3 = 2.
class MergeList {
 public:
  MergeList(const int* e, const int* r, int ndim) : ndim_(ndim) {
    for (int j = 0; j < 6; ++j) {
      e_[j] = e[j];
      r_[j] = r[j];
    }
  }
  void add(const int* h, double a, double b, double ua, double ub) {
    std::int64_t key = 0, radix = 1;
    for (int j = 0; j < ndim_; ++j) {
      key += (h[j] + e_[j]) * radix;
      radix *= r_[j];
    }
    // The map stores the position in entries_, so the output keeps the order of first appearance
    // and does not depend on the hashing.
    auto [it, fresh] = where_.try_emplace(key, entries_.size());
    if (fresh) {
      entries_.push_back({key, a, b, ua, ub, 1});
    } else {
      MergeEntry& m = entries_[it->second];
      m.a += a;
      m.b += b;
      m.ua += ua;
      m.ub += ub;
      ++m.count;
    }
  }
  void clear() {
    entries_.clear();
    where_.clear();
  }
  // Writes every entry to the scratch file and the coefficient list, then empties the list.
  void writeout(int& maxsat) {
    for (const MergeEntry& m : entries_) {
      FourCoef c{};
      std::int64_t key = m.key;
      for (int j = 0; j < ndim_; ++j) {
        c.h[j] = static_cast<int>(key % r_[j]) - e_[j];
        key /= r_[j];
      }
      // Only map axes 4 and up are looked at; they are the internal ones when the first three map
      // axes are crystal axes 1 to 3, which fouprelim tests as well.
      for (int j = 3; j < ndim_; ++j) maxsat = std::max(maxsat, std::abs(c.h[j]));
      limits.HFirstMin = std::min(limits.HFirstMin, c.h[0]);
      limits.HFirstMax = std::max(limits.HFirstMax, c.h[0]);
      limits.HSecondMin = std::min(limits.HSecondMin, c.h[1]);
      limits.HSecondMax = std::max(limits.HSecondMax, c.h[1]);
      c.a = static_cast<float>(m.count == 1 ? m.a : m.a / m.count);
      c.b = static_cast<float>(m.count == 1 ? m.b : m.b / m.count);
      c.ua = static_cast<float>(m.count == 1 ? m.ua : m.ua / m.count);
      c.ub = static_cast<float>(m.count == 1 ? m.ub : m.ub / m.count);
      // The record is six 4-byte indices in map axis order, then a and b. The unweighted pair is
      // kept in memory only.
      unsigned char rec[32];
      std::memcpy(rec, c.h, 24);
      std::memcpy(rec + 24, &c.a, 4);
      std::memcpy(rec + 28, &c.b, 4);
      unitwritebinary(82, rec, sizeof rec);
      fourcoefs.push_back(c);
    }
    clear();
  }

 private:
  int ndim_;
  std::int64_t e_[6], r_[6];
  std::vector<MergeEntry> entries_;
  std::unordered_map<std::int64_t, std::size_t> where_;
};

}  // namespace

std::string m80format(const std::string& second) {
  std::string f = formc.FormatM80;
  // An exponent in the sample record means the standard format; without one the values are read as
  // 13 fixed-point fields behind the same index part.
  if (second.find_first_of("eE") != std::string::npos) return f;
  return f.substr(0, 8) + "13f9.3)";
}

float fourformfactor(int t, float s) {
  const int kp = metrics.KPhase;
  float f0 = 0.f;
  if (atomy.FFType == -9) {
    f0 = atomy.FFBasic(10, t, kp);
    // A constant plus four Gaussians in s. Terms with an exponent below -60 are left out, being
    // negligible next to the rest.
    for (int k = 0; k < 4; ++k) {
      const float e = -atomy.FFBasic(3 + 2 * k, t, kp) * s * s;
      if (e >= -60.f) f0 += atomy.FFBasic(2 + 2 * k, t, kp) * std::exp(e);
    }
  } else {
    const int n = atomy.FFType > 0 ? std::min(atomy.FFType, FFPoints) : FFPoints;
    // Otherwise the form factor is a table in steps of 0.05 in s, and the value is interpolated.
    f0 = finter(s, &atomy.FFBasic(1, t, kp), 0.05f, n);
  }
  const float re = f0 + atomy.FFra(t, kp), im = atomy.FFia(t, kp);
  return std::sqrt(re * re + im * im);
}

namespace {

// The atom type of formula entry i: the type of that name, else the type in the same place.
int formulatype(int i) {
  const int kp = metrics.KPhase;
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    if (eqigcase(atomy.AtTypeName(t, kp), cabs.FormulaAt(i, kp))) return t;
  // 0 means no type was found, and formulascattering then leaves the entry out of its sum.
  return i <= atomy.NAtFormula ? i : 0;
}

bool formulausable() {
  if (atomy.Radiation != 1) return false;
  float total = 0.f;
  for (int i = 1; i <= cabs.NFormula; ++i) total += cabs.FormulaCount(i, metrics.KPhase);
  return total > 0.f;
}

}  // namespace

float formulascattering(float s) {
  // Without a usable formula the scattering is 1 at any s, including the reference at s = 0, so
  // only the ADP term is left to sharpen with.
  if (!formulausable()) return 1.f;
  float sum = 0.f;
  for (int i = 1; i <= cabs.NFormula; ++i) {
    const int t = formulatype(i);
    if (t > 0) sum += cabs.FormulaCount(i, metrics.KPhase) * fourformfactor(t, s);
  }
  return sum;
}

float sharpreference() { return formulascattering(0.f); }

void fourcoefpasses(float s0) {
  const int ndim = modul.NDim;
  const int kp = metrics.KPhase;
  const int subsys = fourint(FourSubsys);
  const int maptype = fourint(FourMaptype);
  fourcoefs.clear();
  // First pass: the extent of the indices of all images.
  int e[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  Reflection r;
  unitrewind(fourinput.unit);
  for (;;) {
    const Read st = readrecord(r);
    if (st == Read::Failed) return;
    if (st == Read::End) break;
    if (otherphase(r)) continue;
    transformbyw(r.ih);
    for (int is = 1; is <= symm.NSymm; ++is) {
      int hp[6] = {};
      indtr(r.ih, rotation(is), hp, ndim);
      // The extent is kept in map axis order, the order in which the second pass stores indices.
      // Reflections that pass rejects are counted too, which can only make the range larger.
      for (int j = 0; j < ndim; ++j) e[j] = std::max(e[j], std::abs(hp[limits.MapAxis(j + 1) - 1]));
    }
    ++n;
  }
  // Second pass.
  feflowchartopen(-1.f, klicef.WindowY, std::max(10, static_cast<int>(std::lround(0.005 * n))), n,
                  "Expanding of reflections", " ", " ");
  int rad[6] = {1, 1, 1, 1, 1, 1};
  for (int j = 0; j < ndim; ++j) rad[j] = 2 * e[j] + 1;
  unitrewind(fourinput.unit);
  limits.HFirstMin = limits.HSecondMin = 999999;
  limits.HFirstMax = limits.HSecondMax = -999999;
  int maxsat = 0;
  MergeList list(e, rad, ndim);
  const int method = fourint(FourMethod);
  const float cutting = fourreal(FourCutting);
  const float snlmn = fourreal(FourSnlmn), snlmx = fourreal(FourSnlmx);
  const int weight = fourint(FourWeight);
  // The factor 2 stands for the Friedel mate, since only one of each pair is stored.
  const float twoonv = 2.f / metrics.CellVolume(subsys, kp);
  const double sharpexp = klicef.SharpAdp * klicef.SharpFactor;
  int nstep = 0;
  for (;;) {
    const Read st = readrecord(r);
    if (st == Read::Failed) break;
    if (st == Read::End) break;
    if (otherphase(r)) continue;
    // deformationfail has set ErrFlag, so leaving the loop here also skips the final writing of
    // the list.
    if (maptype == 9 && !readreference(r)) break;
    float h3[3] = {}, snl = 0.f, snlq = 0.f;
    fromindsinthl(r.ih, h3, snl, snlq, 1, 0);
    int ich = 0;
    feflowchartevent(nstep, ich);
    if (ich == 3) {
      budebreak();
      if (units.ErrFlag != 0) return;
    }
    const float fo = method == 1 ? r.v[0] : r.v[1];
    const float sig = method == 1 ? r.v[11] : r.v[12];
    const float fc = r.v[2];
    // With cutting 3, Fo = 50 and Fc = 10, 30 is below 50 and the reflection is dropped.
    if (cutting > 0.f && cutting * std::fabs(fc) < std::fabs(fo)) continue;
    if (snl > snlmx || snl < snlmn) continue;
    float c = 0.f, sn = 0.f;
    // Cosine and sine of the calculated phase. They stay 0 for Fc = 0, so such a reflection adds
    // nothing to an Fo map and no division by 0 occurs.
    if (fc != 0.f) {
      c = r.v[3] / fc;
      sn = r.v[4] / fc;
    }
    // The transformation waits until here because the reference comparison and sin(th)/lambda
    // above use the indices as they stand in the file.
    if (ndim > 3) transformbyw(r.ih);
    float a = 0.f, b = 0.f, err = 0.f, fref = 0.f;
    // Types 1 to 3 are real, so b stays 0, and the error is that of a square, 2 Fo sigma. fref is
    // the value the error is weighed against. Types 7 to 9 give no error and so keep weight 1.
    switch (maptype) {
      case 1: a = fo * fo; err = 2.f * fo * sig; fref = a; break;
      case 2: a = fc * fc; err = 2.f * fo * sig; fref = a; break;
      case 3: a = fo * fo - fc * fc; err = 2.f * fo * sig; fref = a; break;
      case 4: a = fo * c; b = fo * sn; err = sig; fref = fo; break;
      case 5: a = fc * c; b = fc * sn; err = sig; fref = fc; break;
      case 6: a = (fo - fc) * c; b = (fo - fc) * sn; err = sig; fref = fo - fc; break;
      case 7:
      case 9: a = r.v[3] - r.v[5]; b = r.v[4] - r.v[6]; fref = a; break;
      case 8: a = r.v[7] - r.v[9]; b = r.v[8] - r.v[10]; fref = a; break;
      default: a = 1.f; fref = 1.f; break;
    }
    float w = 1.f;
    if (weight == 1 && err > 1e-30f) {
      w = 0.f;
      // An error of half the value gives weight 1 - 0.25 = 0.75; an error as large as the value or
      // larger gives 0.
      if (std::fabs(fref) > 1e-30f) w = std::max(0.f, 1.f - (err / fref) * (err / fref));
    }
    // Only F(0) itself has no Friedel mate in the stored half; a (0,0,0,m) satellite has one.
    bool allzero = true;
    for (int j = 0; j < ndim; ++j)
      if (r.ih[j] != 0) allzero = false;
    // Halving cancels the factor 2 in twoonv: F(0) = 100 in a cell of 1000 is stored as 0.1, that
    // is F/V.
    if (allzero) {
      a *= 0.5f;
      b *= 0.5f;
    }
    // The weighting goes into the coefficient; the unweighted one is kept beside it.
    float ua = a, ub = b;
    a *= w;
    b *= w;
    if (klicef.PattersonRun) {
      // The factor is squared because Patterson coefficients are squares of F: where the
      // scattering has fallen to half of s0, the coefficient is multiplied by 4.
      const double ss = formulascattering(snl) * std::exp(-sharpexp * snl * snl);
      if (ss != 0.0) a = static_cast<float>(a * (s0 / ss) * (s0 / ss));
      if (ss != 0.0) ua = static_cast<float>(ua * (s0 / ss) * (s0 / ss));
    }
    // Without the check the list holds the images of one reflection at a time, so only these are
    // averaged. With it the list grows over the whole input and equivalent reflections are
    // averaged as well.
    if (fourint(FourChkforeq) == 0) list.clear();
    for (int is = 1; is <= symm.NSymm; ++is) {
      int hp[6] = {}, hm[6] = {};
      indtr(r.ih, rotation(is), hp, ndim);
      double phi = 0.0;
      // The phase shift uses the indices before rotation, as F(hR) = F(h) exp(-2 pi i h.t) asks. A
      // translation of 1/2 along an axis with index 1 turns the phase by pi and changes the sign
      // of a and b.
      for (int j = 0; j < ndim; ++j) phi += symm.SymmTrans(j + 1, is, subsys, kp) * r.ih[j];
      phi *= -kTwoPi;
      double ap = twoonv * (a * std::cos(phi) - b * std::sin(phi));
      double bp = twoonv * (b * std::cos(phi) + a * std::sin(phi));
      const double uap = twoonv * (ua * std::cos(phi) - ub * std::sin(phi));
      double ubp = twoonv * (ub * std::cos(phi) + ua * std::sin(phi));
      for (int j = 0; j < ndim; ++j) hm[j] = hp[limits.MapAxis(j + 1) - 1];
      // Friedel mates are folded into one half by making the first non-zero index positive: (0,
      // -2, 1) becomes (0, 2, -1) and b changes sign. Without this, mates would get different keys
      // and not be merged.
      for (int j = 0; j < ndim; ++j) {
        if (hm[j] == 0) continue;
        if (hm[j] < 0) {
          for (int m = 0; m < ndim; ++m) hm[m] = -hm[m];
          bp = -bp;
          ubp = -ubp;
        }
        break;
      }
      list.add(hm, ap, bp, uap, ubp);
    }
    if (fourint(FourChkforeq) == 0) list.writeout(maxsat);
  }
  // In the checked mode nothing has been written so far, and after an error nothing is.
  if (units.ErrFlag == 0 && fourint(FourChkforeq) != 0) {
    setfourint(FourChkforeq, 0);
    list.writeout(maxsat);
  }
  // fouprelim uses this to reduce the internal axes of the map to a single point.
  klicef.SatellitesPresent = maxsat > 0;
}

}  // namespace vorn
