// Section 11 of the full CIF: the structure-factor list of .m83 (also into the "-FoFc"
// companion), turned into the squares that its items name, or the powder profile of .prf,
// and the closing message.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "exchange/nacticifkeys.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn::cifout {

namespace {

void box(std::string_view header, std::initializer_list<const char*> lines) {
  infow.NInfo = static_cast<int>(lines.size());
  int n = 0;
  for (const char* l : lines) infow.TextInfo(++n) = l;
  feinfoout(-1.f, -1.f, header);
}

// A value of F^2 with four decimals below 100, two above, in 15 columns.
std::string squaredfield(float v) { return recfieldf(v, 15, std::fabs(v) < 100.f ? 4 : 2); }

// The .m83 record (indices, Fo, Fc and s.u. of Fo, a status mark) as the row of the loop,
// whose items are those of F^2: Fo^2, Fc^2 and s.u.(Fo^2) = 2 Fo s.u.(Fo) (for Fo = 0 the
// square of s.u.(Fo)); empty when the record has no three values after its indices.
std::string squaredrow(const std::string& line, std::size_t indices) {
  if (line.size() <= indices) return "";
  std::istringstream rest(line.substr(indices));
  float fo = 0.f, fc = 0.f, sig = 0.f;
  if (!(rest >> fo >> fc >> sig)) return "";
  std::string status;
  rest >> status;
  const float sig2 = fo > 0.f ? 2.f * fo * sig : sig * sig;
  std::string row = line.substr(0, indices) + squaredfield(fo * fo) + squaredfield(fc * fc) + squaredfield(sig2);
  if (!status.empty()) row += " " + status;
  return row;
}

void fofclist(const std::string& base) {
  const std::string m83 = base + ".m83";
  if (!existfile(m83)) {
    box("WARNING", {"The reflection cif could not be created", "as the F(obs)/F(calc) resp. I(obs)/I(calc)",
                    "file does not exist"});
    return;
  }
  const int unit = nextlogicnumber();
  openfile(unit, m83, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  writecifheader("# 11. STRUCTURE-FACTOR LIST");
  std::string first;
  if (unitreadrecord(unit, first) != UnitOk) first.clear();
  const bool companion = unitopened(FoFcUnit);
  if (companion) unitwriterecord(FoFcUnit, "");
  unitrewind(unit);
  std::vector<std::pair<int, int>> cols = {{13, 16}, {14, 16}, {15, 16}};
  for (int m = 1; m <= modul.NDimI; ++m) cols.push_back({31 + m, 16});
  cols.insert(cols.end(), {{7, 16}, {6, 16}, {8, 16}});
  const std::string head = tofield(first, 80);
  if (head.find_first_of("o<") != std::string::npos) cols.push_back({20, 16});
  auto both = [&](std::string_view line) {
    put(line);
    if (companion) unitwriterecord(FoFcUnit, line);
  };
  both("loop_");
  for (auto [i, j] : cols) both(" " + tofield(usedpart(cifkeys.key(i, j)), 60));
  std::string line;
  const std::size_t indices = 4 * static_cast<std::size_t>(3 + modul.NDimI);
  while (unitreadrecord(unit, line) == UnitOk) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 80));
    const std::string row = squaredrow(line, indices);
    both(usedpart(row.empty() ? line : row));
  }
  closeifopened(unit);
}

void profile(const std::string& base) {
  const std::string prf = base + ".prf";
  if (!existfile(prf)) {
    box("WARNING", {"A listing of the powder profile could not be", "created as *.prf file does not exist"});
    return;
  }
  writecifheader("# 11. POWDER PROFILE");
  loopheader({{180, 20}, {114, 20}, {130, 20}, {148, 20}, {147, 20}});
  const int unit = nextlogicnumber();
  openfile(unit, prf, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  std::string line;
  bool found = false;
  while (!found && unitreadrecord(unit, line) == UnitOk) {
    int n = 0;
    found = recread("(i4)", line, {n}) == RecOk && n > 900;
  }
  for (int n = 1; found && unitreadrecord(unit, line) == UnitOk; ++n) {
    float t = 0.f, yo = 0.f, yc = 0.f, ys = 0.f, tc = 0.f;
    if (recread("(f10.4,3e15.6,f10.4)", line, {t, yo, yc, ys, tc}) != RecOk || t > 900.f) break;
    std::string row;
    // Values that round to zero are written without a sign.
    auto unsigned0 = [](float v, float half) { return std::fabs(v) < half ? 0.f : v; };
    recwrite("(i10,f15.4,3f15.2)",
             {n, unsigned0(tc, 0.00005f), unsigned0(yo, 0.005f), unsigned0(yc, 0.005f), unsigned0(ys, 0.005f)}, row);
    put(row);
  }
  closeifopened(unit);
}

}  // namespace

void structurefactors(CifRun& r) {
  (void)r;
  put("#" + std::string(71, '='));
  const std::string base(usedpart(file.StructureName));
  if (baskeys.PowderData != 0) profile(base);
  else fofclist(base);
  box("INFORMATION", {"The .cif file was successfully created from present information.",
                      "Please complete before submitting the preprepared items such as:",
                      "_exptl_crystal_colour, _exptl_crystal_density_meas, ..."});
}

}  // namespace vorn::cifout
