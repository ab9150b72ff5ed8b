// Input of the structure-solution programs: the group in their standard setting, the job file
// and the reflection file in the program's indices.
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/const.h"
#include "crystal/model/scal.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "crystal/model/twin.h"
#include "datred/cell/trpar.h"
#include "exchange/runsir.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "powder/pwdlebail.h"
#include "refine/pass/refloop.h"

namespace vorn {

namespace {

// A failed write only raises ErrFlag and the caller goes on, so a run of job lines can be written
// without a test after each one; runsir tests the flag before it starts the program.
void writeline(int unit, const std::string& line) {
  if (unitwriterecord(unit, usedpart(line)) != UnitOk) units.ErrFlag = 1;
}

void notstandard() {
  fechybne(-1.f, -1.f, "SIR97 requires the standard setting of space group", "", 0, 2);
  units.ErrFlag = 1;
}

// h' = h T for the first three indices.
void programindices(const int* ih, const SirSetting& set, int* out) {
  // T is stored by columns, so column j of T gives program index j. With the axis text "b,a,-c"
  // the reflection (1,2,3) becomes (2,1,-3).
  for (int j = 0; j < 3; ++j) {
    float v = 0.f;
    for (int i = 0; i < 3; ++i) v += static_cast<float>(ih[i]) * set.t[3 * j + i];
    out[j] = static_cast<int>(std::lround(v));
  }
}

bool satellite(const int* ih) {
  // Only the indices after the third are tested, so in a three-dimensional structure no reflection
  // counts as a satellite.
  for (int i = 3; i < modul.NDim; ++i)
    if (ih[i] != 0) return true;
  return false;
}

// One record of .m91: indices, I, sigma and the twin-domain code; false at the end.
bool nextreflection(int unit, int* ih, float& ri, float& rs, int& itw) {
  int flags[3] = {0, 0, 0};
  const int rc = unitread(unit, formc.FormatRefl, {recarrin(ih, modul.NDim), ri, rs, recarrin(flags, 3)});
  // A first index above 900 ends the list just as a failed read does; the caller cannot tell the
  // two apart.
  if (rc != RecOk || ih[0] > 900) return false;
  itw = flags[2];
  return true;
}

void writehkl(int unit, const int* ih, const SirSetting& set, float ri, float rs) {
  int hp[3];
  programindices(ih, set, hp);
  if (unitwrite(unit, "(3i4,2f10.1)", {recarr(hp, 3), ri, rs}) != RecOk) units.ErrFlag = 1;
}

// One line of the output while satellites are being added. The sigma is held as its square because
// variances add: sigmas 3 and 4 combine to 5.
struct MainReflection {
  int h[3];
  double sum, sigma2;
};

// Packs three indices into one number of 63 bits, 21 for each. The offset of 2^20 makes negative
// indices positive first, so keys are unique for indices from -1048576 to 1048575; (1,0,-2) is
// packed as 1048577, 1048576, 1048574.
long long hklkey(const int* h) {
  const auto part = [](int v) { return static_cast<long long>(v + (1 << 20)) & 0x1fffff; };
  return (part(h[0]) << 42) | (part(h[1]) << 21) | part(h[2]);
}

}  // namespace

std::string sirgroupsymbol() {
  std::string g(usedpart(symm.GroupSymbol));
  // Two forms of symbol are handled. With colons the group is the text between the first and the
  // second one; otherwise it ends before the bracket, so "Pnma(00g)0s0" gives "pnma".
  if (modul.NDimI == 1) {
    if (const auto c = g.find(':'); c != std::string::npos) {
      g = g.substr(c + 1);
      if (const auto c2 = g.find(':'); c2 != std::string::npos) g.resize(c2);
    } else if (const auto p = g.find('('); p != std::string::npos) {
      g.resize(p);
    }
  }
  mala(g);
  return g;
}

// The i-th item of the text fills row i of T and its letter chooses the column. "b,a,-c" sets t[3]
// = 1, t[1] = 1 and t[8] = -1. Fewer than three letters, another character or text left after the
// third letter gives false, and t is then only partly filled.
bool sirreadaxes(std::string_view text, float* t) {
  for (int k = 0; k < 9; ++k) t[k] = 0.f;
  std::size_t pos = 0;
  for (int i = 1; i <= 3; ++i) {
    float sign = 1.f;
    for (;;) {
      if (pos >= text.size()) return false;
      const char c = text[pos++];
      if (c == '-') {
        sign = -1.f;
      } else if (c == ',') {
        continue;
      } else if (c == 'a' || c == 'b' || c == 'c') {
        t[3 * (c - 'a') + i - 1] = sign;
        break;
      } else {
        return false;
      }
    }
  }
  return pos == text.size();
}

bool sirsetting(const std::string& symbol, SirSetting& set) {
  const int unit = spgroupopen();
  if (unit < 0) {
    units.ErrFlag = 1;
    return false;
  }
  const int axis = symm.CrSystemAxis;
  SpGroupRecord rec;
  bool found = false;
  // n counts every record read, also those skipped below, because the test of the unique axis
  // depends on the position in the table. A new skip must not bypass the increment.
  for (int n = 1;; ++n) {
    const int rc = spgroupnext(unit, rec);
    if (rc == 1) {
      units.ErrFlag = 1;
      return false;
    }
    if (rc < 0) break;
    if (idel(rec.standard) == 0 || !eqigcase(rec.symbol, symbol)) continue;
    // The position in the table gives the axis of a record: records 1, 4, 7 belong to axis 2,
    // records 2, 5, 8 to axis 3 and records 3, 6, 9 to axis 1. Axis 0 accepts the first record
    // whose symbol fits.
    if (axis != 0 && axis != n % 3 + 1) continue;
    found = true;
    break;
  }
  unitclose(unit);
  if (!found) {
    notstandard();
    return false;
  }
  const std::string standard(usedpart(rec.standard));
  const auto hash = standard.find('#');
  // The field holds the symbol and, after '#', an optional axis text. Without '#' the symbol is
  // cut at 10 characters and T becomes the unit matrix.
  set.symbol = standard.substr(0, std::min<std::size_t>(hash, 10));
  if (hash == std::string::npos) {
    unitmat(set.t, 3);
  } else if (!sirreadaxes(std::string_view(standard).substr(hash + 1), set.t)) {
    notstandard();
    return false;
  }
  // Centrosymmetric: the inversion implied, or an operator -1 among the listed ones.
  const int kp = metrics.KPhase, nd = modul.NDim;
  bool centro = symm.ICentro == 1;
  for (int k = 1; k <= symm.NSymm && !centro; ++k) {
    bool minus = true;
    for (int i = 1; i <= nd && minus; ++i)
      for (int j = 1; j <= nd && minus; ++j)
        minus = std::fabs(symm.SymmRot((j - 1) * nd + i, k, 1, kp) + (i == j ? 1.f : 0.f)) < 0.0001f;
    centro = minus;
  }
  float s[3] = {0.f, 0.f, 0.f};
  const std::string hall(usedpart(rec.generators));
  // The shift after '#' in the generators counts only for a centrosymmetric group; otherwise s
  // comes from the phase's own origin shift alone.
  if (const auto h = hall.find('#'); centro && h != std::string::npos) {
    std::string shift = hall.substr(h + 1);
    for (char& c : shift)
      if (c == ',') c = ' ';
    int k = 0, ich = 0;
    float v[3] = {0.f, 0.f, 0.f};
    // Numbers that cannot be read stay 0.
    for (int i = 0; i < 3; ++i) {
      sttoreal(shift, k, &v[i], 1, false, ich);
      if (ich != 0) break;
      s[i] = v[i];
    }
  }
  // The sign is reversed because s leads from the program's coordinates back to the structure's, x
  // = T x' + s. A table shift of 0.25 with no origin shift gives s = -0.25.
  for (int i = 0; i < 3; ++i) set.s[i] = -(s[i] + symm.OriginShift(i + 1, kp));
  return true;
}

void sirjobhead(int unit, const SirSetting& set) {
  const std::string name = structurebase();
  // The name is cut so that the line has at most 80 characters, 11 of them the keyword and its
  // blank; the %job line below is cut to the same length.
  writeline(unit, "%structure " + name.substr(0, 69));
  writeline(unit, "%init");
  writeline(unit, "%job Solution of " + name.substr(0, 63));
  writeline(unit, "%data");
  const int kp = metrics.KPhase;
  float cell[6];
  // The cell is copied so that the change of axes does not work on the phase's own metrics.
  for (int i = 0; i < 6; ++i) cell[i] = metrics.CellDir(i + 1, 1, kp);
  float trall[36];
  unitmat(trall, modul.NDim);
  trpar(set.t, cell, trall);
  std::string line;
  recwrite("('cell ',3f10.4,3f10.3)", {recarr(cell, 6)}, line);
  line = tofield(line, 80);
  zdrcnicisla(line, 7);
  writeline(unit, "  " + line);
  writeline(unit, "  space " + set.symbol);
  std::string cont = "  cont";
  for (int t = 1; t <= cabs.NFormula; ++t) {
    std::string count;
    // The contents are those of the whole cell: 4 formula units with 12 atoms of a kind give 48.
    recwrite("(f8.2)", {static_cast<float>(cabs.NUnits) * cabs.FormulaCount(t, kp)}, count);
    zdrcnicisla(count, 1);
    cont += " " + std::string(usedpart(cabs.FormulaAt(t, kp))) + " " + std::string(usedpart(count));
  }
  writeline(unit, tofield(cont, 80));
}

// Without combine, one pass writes each main reflection as it is read. With combine, the first
// pass only collects the main reflections, a second one adds the satellites, and the file is
// written last. After a failure the partly written file stays; runsir removes it when it restores
// the directory.
bool sirreflections(int jobunit, const std::string& hklname, const SirSetting& set, bool combine) {
  const int m91 = nextlogicnumber();
  openfile(m91, structurebase() + ".m91", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const int hkl = nextlogicnumber();
  openfile(hkl, hklname, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(m91);
    return false;
  }
  // The declared layout is the written one.
  writeline(jobunit, "  format (3i4,2f10.1)");
  writeline(jobunit, "  fosquare");
  // The job file names the reflections without their directory, since the program is started
  // inside it.
  const auto slash = hklname.find_last_of('/');
  writeline(jobunit, "  refl " + hklname.substr(slash == std::string::npos ? 0 : slash + 1));
  const int nd = modul.NDim, kp = metrics.KPhase;
  std::vector<MainReflection> list;
  // Maps a key to a position in list, not to an address, because list still grows while the map is
  // filled.
  std::unordered_map<long long, int> first;
  int ih[6] = {}, ihtw[6 * MaxTwin] = {};
  float ri = 0.f, rs = 0.f;
  int itw = 1;
  bool ok = true;
  while (ok && nextreflection(m91, ih, ri, rs, itw)) {
    if (twin.NTwin > 1) {
      int overlap = 0;
      settw(ih, ihtw, itw, overlap);
      if (ihtw[0] > 900) continue;
      // Every domain's share is taken from the intensity as read, not from the one already
      // reduced. An intensity of 100 with a second domain of volume 0.3 leaves 70; a domain whose
      // first index is 900 or more takes nothing.
      const float i0 = ri;
      for (int d = 2; d <= twin.NTwin; ++d)
        if (ihtw[6 * (d - 1)] < 900) ri -= i0 * scal.TwVol(d);
    }
    // Satellites are dropped here in both modes; with combine they are read again in the second
    // pass.
    if (satellite(ih)) continue;
    if (!combine) {
      writehkl(hkl, ih, set, ri, rs);
      continue;
    }
    if (static_cast<int>(list.size()) >= SirMaxCombined) {
      fechybne(-1.f, -1.f, "the number of main reflections exceeds the limit of " + std::to_string(SirMaxCombined),
               "", 0, 2);
      ok = false;
      break;
    }
    list.push_back({{ih[0], ih[1], ih[2]}, ri, static_cast<double>(rs) * rs});
    // emplace keeps the first entry of a repeated hkl. Later ones are still written, but
    // satellites are added to the first only.
    first.emplace(hklkey(ih), static_cast<int>(list.size()) - 1);
  }
  if (ok && combine) {
    // A second pass is needed because a satellite may belong to a main reflection that comes later
    // in the file.
    unitrewind(m91);
    int hs[6];
    while (nextreflection(m91, ih, ri, rs, itw)) {
      if (!satellite(ih)) continue;
      for (int k = 1; k <= symm.NSymm; ++k) {
        indtr(ih, &symm.SymmRot(1, k, 1, kp), hs, nd);
        if (hs[0] == 999) continue;
        // Runs for +1 and -1 when the inversion is implied, otherwise for +1 only.
        for (int sign = 1; sign >= (symm.ICentro == 1 ? -1 : 1); sign -= 2) {
          const int h[3] = {sign * hs[0], sign * hs[1], sign * hs[2]};
          const auto it = first.find(hklkey(h));
          if (it == first.end()) continue;
          // A negative satellite intensity counts as 0, so it cannot lower the main reflection,
          // yet its variance is still added.
          list[static_cast<std::size_t>(it->second)].sum += std::max(ri, 0.f);
          list[static_cast<std::size_t>(it->second)].sigma2 += static_cast<double>(rs) * rs;
        }
      }
    }
    for (const MainReflection& m : list)
      writehkl(hkl, m.h, set, static_cast<float>(m.sum), static_cast<float>(std::sqrt(m.sigma2)));
  }
  unitclose(m91);
  unitclose(hkl);
  if (!ok || units.ErrFlag != 0) {
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

bool sirpowderreflections(int jobunit, const std::string& rflname, const SirSetting& set) {
  std::string line;
  recwrite("('wave ',f10.6)", {atomy.LamAve}, line);
  line = tofield(line, 80);
  zdrcnicisla(line, 2);
  writeline(jobunit, "  " + line);
  if (atomy.Radiation == 2) writeline(jobunit, "  neutron");
  const auto slash = rflname.find_last_of('/');
  writeline(jobunit, "  ref2 " + rflname.substr(slash == std::string::npos ? 0 : slash + 1));
  units.ErrFlag = 0;
  // The decomposition has to run first: the list read below is the structure's .rfl file.
  pwdlebail(1);
  if (units.ErrFlag != 0) return false;
  // The list is read whole before the program's file is written: both may be one file.
  const std::string source = structurebase() + ".rfl";
  const int in = nextlogicnumber();
  openfile(in, source, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  struct Line {
    int h[3];
    float th, ri;
  };
  std::vector<Line> lines;
  for (;;) {
    Line l{};
    if (unitread(in, "(3i4,2f15.4)", {recarrin(l.h, 3), l.th, l.ri}) != RecOk || l.h[0] > 900) break;
    lines.push_back(l);
  }
  unitclose(in, true);
  const int out = nextlogicnumber();
  openfile(out, rflname, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  for (const Line& l : lines) {
    int hp[3];
    // Only the indices change; the two numbers after them are written as they were read.
    programindices(l.h, set, hp);
    if (unitwrite(out, "(3i4,2f15.4)", {recarr(hp, 3), l.th, l.ri}) != RecOk) units.ErrFlag = 1;
  }
  unitclose(out);
  return units.ErrFlag == 0;
}

void sirjobend(int unit) {
  writeline(unit, "%continue");
  writeline(unit, "%end");
}

}  // namespace vorn
