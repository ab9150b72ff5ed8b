/*
 * Puts the data sets of .l90 on the scale of set 1, in steps that em9makescales selects by mode
 * and that have to run in ascending order. Mode 1 collects the strong reflections of set 1, mode 2
 * finds symmetry images of another set's reflections among them and averages the intensity ratios,
 * and mode 3 writes the scaled records to unit 91. The steps share the list, its hash index and
 * the multipliers through file-level variables and pass the scales on in em9ave.
 */
#include "datred/reflfile/em9makescales.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "crystal/model/twin.h"
#include "crystal/scattering/twinsym.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9listing.h"
#include "datred/reflfile/em9filterpass.h"
#include "datred/reflfile/l90records.h"
#include "datred/reflfile/preces.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m50/meze.h"
#include "platform/maths/eighthlimits.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/fegetilevel.h"

namespace vorn {

float ScaleLevel = 10.f;

namespace {

struct RefEntry {
  float ri, rs;
};

// The reference list of data set 1 and the multipliers of its keys.
std::vector<RefEntry> reflist;
std::unordered_map<std::uint64_t, int> refindex;  // (key, |domain|) -> first entry
std::int64_t mult[6];

// The domain number takes the low 20 bits and the packed indices the bits above them, so numbers
// up to 500 cannot run into the key.
std::uint64_t hashkey(int key, int domain) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) << 20) ^
         static_cast<std::uint64_t>(domain);
}

// Mixed-radix number: IndMax shifts each index to 0 .. 2*IndMax, so different indices within the
// limits get different keys. With IndMax 3, 4, 5 and the rest 0, mult begins 99, 11, 1, and
// (1,-2,3) gives 99*4 + 11*2 + 8 = 426.
int packkey(const int* ih) {
  std::int64_t key = 0;
  for (int k = 0; k < modul.NDim; ++k) key += mult[k] * (em9basic.IndMax(k + 1) + ih[k]);
  return static_cast<int>(key);
}

bool qualifies(const ReflRecord& r) { return r.ri >= ScaleLevel * r.rs; }

// One step of the progress window; false after a confirmed cancel.
bool step(int& ierr) {
  if (em9progressstep()) return true;
  ierr = 1;
  return false;
}

void fewcommon(int set) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%2d", set);
  std::string n = buf;
  if (set < 10) n = n.substr(1) + " ";
  while (!n.empty() && n.back() == ' ') n.pop_back();
  fechybne(-1.f, -1.f, "the number of common reflections less than 5", "It concerns the data set #" + n, 0, 2);
}

const float* rotation(int j) { return &symm.SymmRot(1, j, 1, metrics.KPhase); }

void reference(int& ierr) {
  const int nd = modul.NDim;
  for (int k = 1; k <= 6; ++k) em9basic.IndMax(k) = 0;
  unitrewind(90);
  reflist.clear();
  refindex.clear();
  em9ave.SetNAll(1) = 0;
  // These point into the span of records, which has to stay in place until refindex is filled at
  // the end.
  std::vector<const ReflRecord*> keep;  // the reference reflections
  int e[6] = {};
  std::span<const ReflRecord> records;
  if (!l90records(records, ierr)) return;
  for (const ReflRecord& r : records) {
    if (!step(ierr)) return;
    // The limits cover the images of all sets, not just set 1, because scale() packs such images;
    // an index beyond IndMax would share its key with another reflection.
    for (int j = 1; j <= symm.NSymm; ++j) {
      if (!symm.SymmSelected(j)) continue;
      indtr(r.ih, rotation(j), e, nd);
      for (int k = 0; k < nd; ++k) em9basic.IndMax(k + 1) = std::max(em9basic.IndMax(k + 1), std::abs(e[k]));
    }
    if (r.iset != 1) continue;
    ++em9ave.SetNAll(1);
    if (!qualifies(r)) continue;
    reflist.push_back({r.ri, r.rs});
    keep.push_back(&r);
  }
  unitrewind(90);
  if (reflist.size() < 5) {
    fewcommon(1);
    ierr = 1;
    return;
  }
  mult[5] = 1;
  for (int k = 4; k >= 0; --k) {
    const int g = em9basic.IndMax(k + 2);
    // Tested by division before the product is formed, so no multiplier passes the 32-bit range.
    if (2147483647 / mult[k + 1] < 2 * g + 1) {
      fechybne(-1.f, -1.f, "diffraction indices are too large to be sorted", "", 0, 2);
      ierr = 2;
      return;
    }
    mult[k] = mult[k + 1] * (2 * g + 1);
  }
  refindex.reserve(keep.size());
  // Keys depend on the final IndMax, hence the second loop. For repeated indices emplace keeps the
  // first entry.
  for (std::size_t i = 0; i < keep.size(); ++i)
    refindex.emplace(hashkey(packkey(keep[i]->ih), std::abs(keep[i]->itw)), static_cast<int>(i));
}

void scale(int set, int& ierr) {
  const int nd = modul.NDim;
  unitrewind(90);
  em9ave.SetNAll(set) = 0;
  double sw = 0., srw = 0., srrw = 0.;
  int m = 0;
  int e[6] = {};
  std::span<const ReflRecord> records;
  if (!l90records(records, ierr)) return;
  for (const ReflRecord& r : records) {
    if (!step(ierr)) return;
    if (r.iset != set) continue;
    ++em9ave.SetNAll(set);
    if (!qualifies(r)) continue;
    for (int j = 1; j <= symm.NSymm; ++j) {
      if (!symm.SymmSelected(j)) continue;
      indtr(r.ih, rotation(j), e, nd);
      const auto it = refindex.find(hashkey(packkey(e), std::abs(r.itw)));
      if (it == refindex.end()) continue;
      const RefEntry& ref = reflist[it->second];
      const double ratio = double(ref.ri) / r.ri;
      const double a = double(r.rs) / r.ri, b = double(ref.rs) / ref.ri;
      // Inverse variance of the ratio from both relative errors. A reference of 200(4) against
      // 100(3) gives ratio 2, variance 4*(0.0009 + 0.0004) = 0.0052 and weight 192.
      const double w = 1. / (ratio * ratio * (a * a + b * b));
      sw += w;
      srw += ratio * w;
      srrw += ratio * ratio * w;
      ++m;
      // A reflection counts once, with the first operator that leads to a reference entry.
      break;
    }
  }
  if (m < 5) {
    fewcommon(set);
    ierr = 1;
    return;
  }
  em9ave.SetScale(set) = float(srw / sw);
  // Spread of the ratios about their weighted mean. The max absorbs a slightly negative rounding
  // result, and m is at least 5 here, so m - 1 is not zero.
  em9ave.SetScaleSU(set) = float(std::sqrt(std::max(0., srrw - srw * srw / sw) / (sw * (m - 1))));
  em9ave.SetNCommon(set) = m;
}

void apply(int& ierr) {
  unitrewind(90);
  std::vector<float> obs;
  std::span<const ReflRecord> records;
  if (!l90records(records, ierr)) return;
  for (ReflRecord r : records) {
    if (!step(ierr)) return;
    if (r.iset != 1) {
      const float s = r.iset >= 1 && r.iset <= MaxDataSets ? em9ave.SetScale(r.iset) : 1.f;
      r.ri *= s;
      r.rs *= s;
      // The copy holds a single set, so the caller has to lower its own set counts to match.
      r.iset = 1;
    }
    if (!writereflrecord(91, r, ReflFieldsAll)) {
      fechybne(-1.f, -1.f, "the work file of the refinement reflections cannot be written", "", 0, 2);
      ierr = 1;
      return;
    }
    if (em9observed(r.ri, r.rs)) obs.push_back(r.ri);
  }
  writereflend(91);
  const int n = static_cast<int>(obs.size());
  // With fewer than eight observed intensities the limits stay as they are.
  if (n < 8) return;
  eighthlimits(obs, 0.1f, &meze.FLimits(1));
}

}  // namespace

void em9makescales(int iset, int mode, int& ierr) {
  ierr = 0;
  switch (mode) {
    case 0: {
      // The dialog works on a copy: a cancel leaves ScaleLevel alone, and an accepted value is
      // proposed the next time.
      float level = ScaleLevel;
      int ich = 0;
      fegetilevel("Determination of the common scale(s)", "Reflections I>", "*sig(I) will be used in the process",
                  "", level, ich);
      if (ich != 0) {
        ierr = ich;
        return;
      }
      ScaleLevel = level;
      l90forget();
      for (int k = 1; k <= 6; ++k) preces.IndPerm(k) = k;
      twinsym(symm.NSymm, symm.ICentro, twin.NTwin, 0);
      em9pass.Progress = 0;
      break;
    }
    case 1: reference(ierr); break;
    case 2: scale(iset, ierr); break;
    case 3: apply(ierr); break;
  }
}

}  // namespace vorn
