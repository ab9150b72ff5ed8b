// Section 10 of the full CIF: the distances, angles and torsion angles that the distance
// component left in the summary, each row marked for publication.
#include <cmath>
#include <string>
#include <vector>

#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "files/records/updatesummary.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/unitnumbers.h"

namespace vorn::cifout {

namespace {

// The next word of line as a real; false when it is not a number.
bool realword(const std::string& line, int& k, float& v) {
  std::string w;
  kus(line, k, w, 15);
  const std::string t(usedpart(w));
  if (t.empty()) return false;
  int kk = 0, ich = 0;
  sttoreal(t, kk, &v, 1, false, ich);
  return ich == 0;
}

// A symmetry word as a CIF value: "." (the atom itself) as it stands.
std::string symmetryvalue(const std::string& w) { return w == "." ? w : cifword(w); }

std::string nextword(const std::string& line, int& k) {
  std::string w;
  kus(line, k, w);
  const std::string t(usedpart(w));
  return t.empty() ? "?" : t;
}

// A row of natoms names, the value pairs, natoms symmetry words and "yes"; empty when a value
// word is not a number, and for a distance that is no bond: two atoms on one site (a
// distance that rounds to 0 in the four decimals of the summary).
std::string geometryrow(const std::string& line, int k, int natoms, int maxdec) {
  const int pairs = modul.NDimI > 0 ? 3 : 1;
  std::vector<std::string> names, symmetry, values;
  for (int n = 0; n < natoms; ++n) names.push_back(cifword(nextword(line, k)));
  for (int p = 0; p < pairs; ++p) {
    float v = 0.f, su = 0.f;
    if (!realword(line, k, v) || !realword(line, k, su)) return "";
    if (natoms == 2 && p == 0 && std::fabs(v) < 0.00005f) return "";
    values.push_back(withsu(v, su, maxdec));
  }
  for (int n = 0; n < natoms; ++n) symmetry.push_back(symmetryvalue(nextword(line, k)));
  std::string row;
  for (const auto* part : {&names, &symmetry, &values})
    for (const std::string& t : *part) row += (row.empty() ? "" : " ") + std::string(usedpart(t));
  return row + " yes";
}

// The loop of the rows of every summary line keyed key, its header written before the first.
void geometryloop(const CifRun& r, std::string_view key, int natoms, int maxdec,
                  const std::vector<std::pair<int, int>>& header, bool distances) {
  std::string line(80, ' '), word;
  int k = 0, rows = 0;
  for (int rewind = 1;; rewind = 0) {
    linefromsummary(key, line, k, word, r.summary ? 1 : 0, rewind);
    if (usedpart(word) == "?") break;
    const std::string row = geometryrow(line, k, natoms, maxdec);
    if (row.empty()) continue;
    if (rows++ == 0) {
      if (distances) {
        put("#" + std::string(71, '='));
        writecifheader("# 10. MOLECULAR GEOMETRY");
      } else {
        put("");
        put("");
      }
      loopheader(header);
    }
    put(row);
  }
}

void torsions(const CifRun& r) {
  if (modul.NDimI != 0 || !r.summary) return;
  unitrewind(SummaryUnit);
  std::string line;
  bool header = false;
  while (unitreadrecord(SummaryUnit, line) == UnitOk) {
    line = tofield(line, 80);
    int k = 0;
    std::string key;
    kus(line, k, key);
    if (usedpart(key) != "torsion:") continue;
    std::string codes;
    if (unitreadrecord(SummaryUnit, codes) != UnitOk) break;
    std::string row = " ";
    for (int n = 0; n < 4; ++n) row += cifword(nextword(line, k)) + " ";
    int kc = 0;
    for (int n = 0; n < 4; ++n) row += symmetryvalue(nextword(codes, kc).substr(0, 7)) + " ";
    float v = 0.f, su = 0.f;
    if (!realword(line, k, v) || !realword(line, k, su)) continue;
    row += withsu(v, su, 3) + " yes";
    fedeltwospaces(row);
    if (!header) {
      put("");
      put("");
      loopheader({{34, 12}, {35, 12}, {36, 12}, {37, 12}, {39, 12}, {40, 12}, {41, 12}, {42, 12}, {33, 12}, {38, 12}});
      header = true;
    }
    put(usedpart(row));
  }
}

}  // namespace

void moleculargeometry(CifRun& r) {
  const bool mod = modul.NDimI > 0;
  std::vector<std::pair<int, int>> dist = {{10, 12}, {11, 12}, {14, 12}, {15, 12}};
  if (mod) dist.insert(dist.end(), {{52, 12}, {51, 12}, {50, 12}});
  else dist.push_back({12, 12});
  dist.push_back({13, 12});
  geometryloop(r, "distance:", 2, 4, dist, true);
  std::vector<std::pair<int, int>> angle = {{3, 12}, {4, 12}, {5, 12}, {7, 12}, {8, 12}, {9, 12}};
  if (mod) angle.insert(angle.end(), {{46, 12}, {45, 12}, {44, 12}});
  else angle.push_back({2, 12});
  angle.push_back({6, 12});
  geometryloop(r, "angle:", 3, 3, angle, false);
  torsions(r);
}

}  // namespace vorn::cifout
