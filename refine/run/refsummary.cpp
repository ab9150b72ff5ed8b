#include "refine/run/refsummary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/reflfiles/iom95.h"
#include "files/commands/keywordtables.h"
#include "files/commands/makekeywordfile.h"
#include "files/reflfiles/m95refl.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/heapsort.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "platform/files/wholefiles.h"
#include "crystal/scattering/twinsym.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/refine.h"
#include "refine/run/refinerun.h"
#include "refine/run/savedrun.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int MaxSummaryRefl = 550000;
constexpr int M95Unit = 95, SortUnit = 65, ListUnit = 60, SummaryUnit = 61;
constexpr int Largest = 2147483647;

// One selected measured reflection as base.l65 carries it.
struct Measured {
  int code = 0, group = 0;
  float intensity = 0.f, lp = 0.f, abs = 0.f, tbar = 0.f;
};

// Index ranges and mixed radices of the index codes (M, IhMax) and group codes (M2, IhMax2).
struct Radices {
  int ndim = 3;
  int IhMax[6] = {}, IhMax2[6] = {};
  int M[6] = {}, M2[6] = {};
};

// False, with the message, when a code could pass the largest 32-bit integer.
bool setradices(const int* range, int* m) {
  m[5] = 1;
  for (int k = 4; k >= 0; --k) {
    m[k] = m[k + 1] * (2 * range[k + 1] + 1);
    if (Largest / m[k] < 2 * range[k] + 1) {
      fechybne(-1.f, -1.f, "diffraction indices are too large to be sorted and averaged", "", 0, 2);
      return false;
    }
  }
  return true;
}

// h under operator isym (its negative for isym < 0) in twin domain 1; false when not integral.
bool transform(const int* h, int isym, int* hs) {
  static const int identity[6] = {1, 2, 3, 4, 5, 6};
  int ierr = 0;
  getsymindrespecttwin(h, hs, identity, 1, isym, symm.ICentro, ierr);
  return ierr == 0;
}

int indexcode(const Radices& r, const int* h) {
  int code = 0;
  for (int k = 0; k < r.ndim; ++k) code += r.M[k] * (h[k] + r.IhMax[k]);
  return code;
}

void decode(const Radices& r, int code, int* h) {
  h[0] = code / r.M[0] - r.IhMax[0];
  for (int k = 1; k < r.ndim; ++k) h[k] = code % r.M[k - 1] / r.M[k] - r.IhMax[k];
}

// The largest code over the transforms; equivalent reflections share it. -1 when a transform
// lies outside the measured ranges, so that nothing measured can be equivalent.
int groupcode(const Radices& r, const int* h) {
  int best = 0;
  const int last = symm.ICentro == 1 ? -symm.NSymm : 1;
  for (int i = symm.NSymm; i >= last; --i) {
    if (i == 0) continue;
    int hs[6] = {};
    if (!transform(h, i, hs)) continue;
    int code = 0;
    for (int k = 0; k < r.ndim; ++k) {
      if (std::abs(hs[k]) > r.IhMax2[k]) return -1;
      code += r.M2[k] * (hs[k] + r.IhMax2[k]);
    }
    best = std::max(best, code);
  }
  return best;
}

// The next selected record of base.m95: not a standard, both flags 1. False at the end of
// the file or on a read error (bad set).
bool nextselected(bool& bad) {
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95Unit, iend, ierr);
    if (ierr != 0) bad = true;
    if (iend != 0 || ierr != 0) return false;
    if (m95refl.RefNo95 < 0) continue;
    if (m95refl.Flag95(1) == 1 && m95refl.Flag95(2) == 1) return true;
  }
}

// The list line from the indices to "sc" with the squares of Fo, Fc and ext behind it;
// false when the line is no reflection of the list.
bool summaryline(const std::string& line, int ndim, int* h, std::string& out) {
  // Blank fields read as 0: the rows of the tables that follow the list have no indices.
  for (int k = 0; k < ndim; ++k)
    if (idel(std::string_view(line).substr(static_cast<std::size_t>(4 * k), 4)) == 0) return false;
  const std::string d(1, static_cast<char>('0' + ndim));
  const std::string layout = "(" + d + "i4,7f10.4,i7,2a1,f9.6,f6.3,i3)";
  float v[7] = {};
  int nref = 0, sc = 0;
  std::string mark1, mark2;
  float sinthl = 0.f, ext = 0.f;
  if (recread(layout, line,
              {recarrin(h, ndim), recarrin(v, 7), nref, recstr(mark1, 1), recstr(mark2, 1), sinthl, ext, sc}) != RecOk)
    return false;
  std::string head, squares;
  recwrite(layout, {recarr(h, ndim), recarr(v, 7), nref, mark1, mark2, sinthl, ext, sc}, head);
  recwrite("(2f10.1,f10.5)", {v[0] * v[0], v[1] * v[1], ext * ext}, squares);
  out = usedtext(head) + squares;
  return true;
}

}  // namespace

void refsummary() {
  const std::string base = structurebase();
  if (!existfile(base + ".m95")) {
    fechybne(-1.f, -1.f, "M95 file does't exist", "the summary cannot be made", 0, 2);
    return;
  }
  Radices r;
  r.ndim = std::clamp(modul.NDim, 3, 6);
  units.ErrFlag = 0;
  openfile(M95Unit, base + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return;
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    closeifopened(M95Unit);
    return;
  }
  std::vector<Measured> measured;
  bool bad = false;
  while (nextselected(bad)) {
    if (static_cast<int>(measured.size()) >= MaxSummaryRefl) {
      closeifopened(M95Unit);
      fechybne(-1.f, -1.f, "the number of reflections exceeds the limit " + std::to_string(MaxSummaryRefl), "", 0, 2);
      return;
    }
    const int* h = m95refl.Ih95.data();
    for (int k = 0; k < r.ndim; ++k) r.IhMax[k] = std::max(r.IhMax[k], std::abs(h[k]));
    Measured m;
    m.intensity = m95refl.Ri95;
    m.lp = m95refl.CorrLp95;
    m.abs = m95refl.CorrAbs95;
    m.tbar = m95refl.TBar95;
    measured.push_back(m);
    for (int i = 1; i <= symm.NSymm; ++i) {
      int hs[6] = {};
      if (!transform(h, i, hs)) continue;
      for (int k = 0; k < r.ndim; ++k) r.IhMax2[k] = std::max(r.IhMax2[k], std::abs(hs[k]));
    }
  }
  if (bad || measured.empty()) {
    closeifopened(M95Unit);
    return;
  }
  if (!setradices(r.IhMax, r.M) || !setradices(r.IhMax2, r.M2)) {
    closeifopened(M95Unit);
    return;
  }
  unitrewind(M95Unit);
  prvnim95(ich);
  if (ich != 0) {
    closeifopened(M95Unit);
    return;
  }
  std::size_t n = 0;
  while (n < measured.size() && nextselected(bad)) {
    measured[n].code = indexcode(r, m95refl.Ih95.data());
    measured[n].group = groupcode(r, m95refl.Ih95.data());
    ++n;
  }
  closeifopened(M95Unit);
  if (bad || n != measured.size()) return;

  std::vector<int> groups(n), order(n);
  for (std::size_t i = 0; i < n; ++i) groups[i] = measured[i].group;
  indexx(static_cast<int>(n), groups.data(), order.data());
  // The sorted data wait in base.l65 while the run uses the work storage.
  openfile(SortUnit, base + ".l65", "unformatted", "unknown");
  if (units.ErrFlag != 0) return;
  for (std::size_t i = 0; i < n; ++i) unitwritebinary(SortUnit, &measured[static_cast<std::size_t>(order[i] - 1)], sizeof(Measured));
  unitclose(SortUnit);
  measured.clear();
  measured.shrink_to_fit();

  opencommandsrefine();
  if (units.ErrFlag != 0) {
    deletefile(base + ".l65");
    return;
  }
  // The run replaces the commands, the listing and the result files of the user's last run.
  SavedRunFiles saved(base, {".m50", ".ref", ".m80", ".m83"});
  if (units.ErrFlag == 0) {
    struct {
      int slot;
      int value;
    } const ints[] = {{RefCycles, 0}, {RefCallFour, 0}, {RefPrint, 2}, {RefSkipBad, 0}, {RefSelComp, 0},
                      {RefTwDetail, 0}, {RefUseUnobs, 0}, {RefSelSat, 0}};
    for (const auto& k : ints) nactic.KeyValue(k.slot).i = k.value;
    nactic.KeyValue(RefSnlMn).r = 0.f;
    nactic.KeyValue(RefSnlMx).r = 10.f;
    deletefile(keywordfilename("dontuse"));
    klicer.NSkipFlag = 0;
    rewritecommandsrefine(1);
  }
  const bool ran = quietrefine();

  // Back from base.l65 in ascending group code.
  measured.reserve(n);
  openfile(SortUnit, base + ".l65", "unformatted", "old");
  if (units.ErrFlag == 0) {
    std::string rec;
    while (measured.size() < n && unitreadbinary(SortUnit, rec) == UnitOk && rec.size() == sizeof(Measured)) {
      Measured m;
      std::memcpy(&m, rec.data(), sizeof m);
      measured.push_back(m);
    }
    unitclose(SortUnit, true);
  }
  deletefile(base + ".l65");
  units.ErrFlag = 0;
  std::vector<int> sorted(measured.size());
  for (std::size_t i = 0; i < measured.size(); ++i) sorted[i] = measured[i].group;

  if (ran) {
    closeifopened(ListUnit);
    openfile(ListUnit, base + ".ref", "formatted", "old");
    // The summary is written from its start; without the list it stays empty.
    deletefile(base + ".xsm");
    if (units.ErrFlag == 0) openfile(SummaryUnit, base + ".xsm", "formatted", "unknown");
    if (units.ErrFlag == 0) {
      std::string rec;
      bool found = false;
      while (!found && unitreadrecord(ListUnit, rec) == UnitOk) {
        std::string low = tofield(rec, 256);
        mala(low);
        found = low.find("fo/fc list after") != std::string::npos;
      }
      while (found && units.ErrFlag == 0 && unitreadrecord(ListUnit, rec) == UnitOk) {
        const std::string line = tofield(rec, 256);
        if (idel(line) == 0) continue;
        int h[6] = {};
        std::string out;
        if (!summaryline(line, r.ndim, h, out)) continue;
        unitwriterecord(SummaryUnit, out);
        const int g = groupcode(r, h);
        if (g < 0) continue;
        auto first = std::lower_bound(sorted.begin(), sorted.end(), g);
        for (auto it = first; it != sorted.end() && *it == g; ++it) {
          const Measured& m = measured[static_cast<std::size_t>(it - sorted.begin())];
          int hm[6] = {};
          decode(r, m.code, hm);
          std::string mline;
          recwrite("(" + std::to_string(r.ndim) + "i4,f10.1,3f10.5)", {recarr(hm, r.ndim), m.intensity, m.lp, m.abs, m.tbar},
                   mline);
          unitwriterecord(SummaryUnit, usedtext(mline));
        }
      }
    }
    closeifopened(ListUnit);
    closeifopened(SummaryUnit);
  }
  // The command blocks of .l51 again from the restored .m50, not the temporary ones.
  saved.restore();
}

}  // namespace vorn
