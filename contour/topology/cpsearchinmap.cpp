/*
 * Finds critical points by way of a map that is high where the density gradient is small. The map
 * is computed over the search box, or an earlier one is opened; a peak search then writes its
 * peaks into .m40, and each peak becomes the start of a Newton search. Since .m40 also holds the
 * model, it is copied beforehand and put back once the peaks have been read into memory. Atoms and
 * weights are stored behind the map, so that a reopened map brings back the density neighbourhood
 * it was made with.
 */
#include "contour/topology/cpsearchinmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contour/maps/concalcgeneral.h"
#include "contour/density/condensity.h"
#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/topology/cpmakeoutput.h"
#include "contour/topology/cpsearchfrompoint.h"
#include "contour/maps/searchglobal.h"
#include "contour/topology/topolc.h"
#include "contour/sections/trpor.h"
#include "crystal/model/cm4.h"
#include "fourier/fourcommands.h"
#include "fourier/m81file.h"
#include "platform/files/existfile.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/fecopyfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

constexpr int MaxSectionPoints = 2000000;

int phase() { return metrics.KPhase >= 1 ? metrics.KPhase : 1; }

M81Header header() {
  M81Header h;
  for (int i = 0; i < 6; ++i) {
    h.MapPoints[i] = mapy.Nx(i + 1);
    h.MapFirst[i] = mapy.XMin(i + 1);
    h.MapLast[i] = mapy.XMax(i + 1);
    h.MapStep[i] = mapy.Dx(i + 1);
    h.MapAxis[i] = mapy.AxisOrder(i + 1);
  }
  h.SectionPoints = mapy.NPointsSection;
  h.SectionCount = mapy.NSections;
  h.MapType = mapy.MapType;
  // Packs phase and subsystem into one number: phase 2 with subsystem 1 gives 11. cpopenoldmap
  // takes the remainder by 10 to get the subsystem back.
  h.PhasePart = 10 * (phase() - 1) + std::max(mapy.MapSubsystem, 1);
  h.SatellitesPresent = zaklc.MapModulated != 0;
  h.NoModWaves = modul.NoModWaves != 0;
  return h;
}

bool writeints(int unit, int rec, const std::vector<float>& words) {
  return unitwritedirect(unit, rec, words.data(), words.size() * 4) == UnitOk;
}

// Copies the bits and does not convert the value, so an integer of any size survives the trip
// through a float record; asint is the inverse.
float asword(int i) {
  float f;
  std::memcpy(&f, &i, 4);
  return f;
}
int asint(float f) {
  int i;
  std::memcpy(&i, &f, 4);
  return i;
}

}  // namespace

// Works section by section, adding up the gradient contributions of the listed atoms at each grid
// point. On success the unit stays open for the peak search; on failure after the file is created
// it is closed here and the result is false.
bool cpinversegradientmap(int unit) {
  const std::string name = structurebase() + ".z81";
  m81create(unit, name, header());
  if (units.ErrFlag != 0) return false;
  const int nx = mapy.Nx(1), ny = mapy.Nx(2), nz = mapy.Nx(3), na = pdf.NItems;
  // The product is formed in 64 bits because atoms times grid points can exceed an int; the
  // progress window gets it capped at 2000000000.
  const long long total = static_cast<long long>(nz) * na * nx * ny;
  const int every = std::max(10, static_cast<int>(std::lround(0.005 * static_cast<double>(total))));
  feflowchartopen(-1.f, -1.f, every, static_cast<int>(std::min<long long>(total, 2000000000LL)),
                  "Creation of inversed gradient map", "", "");
  mapy.MapMin = 999999.f;
  mapy.MapMax = -999999.f;
  const int kp = phase();
  const float cutoff = pdf.AtomCutoff;
  float reach[3];
  // The largest fractional offset along each axis that a sphere of the cutoff radius can have:
  // cutoff 4 with a reciprocal length of 0.1 gives 0.4. This holds for oblique cells too, so the
  // quick tests below lose no point inside the sphere.
  for (int i = 0; i < 3; ++i) reach[i] = cutoff * metrics.CellRec(i + 1, 1, kp);
  const float* o = &metrics.OrthoMat(1, 1, 1, kp);
  const int np = nx * ny;
  std::vector<double> gx(static_cast<std::size_t>(np)), gy(gx.size()), gz(gx.size());
  std::vector<float> section(gx.size());
  int step = 0;
  auto abandon = [&] {
    feflowchartremove();
    unitclose(unit);
    return false;
  };
  for (int k = 1; k <= nz; ++k) {
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    std::fill(gz.begin(), gz.end(), 0.0);
    const float z = mapy.XMin(3) + static_cast<float>(k - 1) * mapy.Dx(3);
    for (int n = 1; n <= na; ++n) {
      const int item = pdf.ItemOrder(n);
      const float w = pdf.ItemWeight(item);
      if (w <= 0.f) {
        // Skipped points are still counted, here and in the tests below, to keep the progress
        // display in line with the total.
        step += np;
        continue;
      }
      float val[10];
      int ierr = 0;
      // Runs once per atom and section, ahead of the calls with 1 for the same item; its values
      // are not read here. Keep it before the point loops.
      condensity(0.f, item, 0, val, ierr);
      const float xa[3] = {pdf.ItemX(1, item), pdf.ItemX(2, item), pdf.ItemX(3, item)};
      const float dz = z - xa[2];
      if (std::fabs(dz) > reach[2]) {
        step += np;
        continue;
      }
      for (int j = 1; j <= ny; ++j) {
        const float dy = mapy.XMin(2) + static_cast<float>(j - 1) * mapy.Dx(2) - xa[1];
        if (std::fabs(dy) > reach[1]) {
          step += nx;
          continue;
        }
        for (int i = 1; i <= nx; ++i) {
          const float dx = mapy.XMin(1) + static_cast<float>(i - 1) * mapy.Dx(1) - xa[0];
          if (std::fabs(dx) > reach[0]) {
            ++step;
            continue;
          }
          int ich = 0;
          feflowchartevent(step, ich);
          if (ich == 3) {
            febudebreak();
            if (units.ErrFlag != 0) return abandon();
          }
          const float d[3] = {dx, dy, dz};
          float v[3];
          for (int r = 0; r < 3; ++r) v[r] = o[r] * d[0] + o[r + 3] * d[1] + o[r + 6] * d[2];
          const float dist = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
          // The tests per axis describe a box around the atom; this one cuts it down to the
          // sphere.
          if (dist > cutoff) continue;
          // The Cartesian offset reaches condensity through scr, as the argument list carries the
          // distance but no direction. It has to be set before each call.
          for (int r = 1; r <= 3; ++r) scr.ScrPoint(r) = v[r - 1];
          condensity(dist, item, 1, val, ierr);
          const std::size_t p = static_cast<std::size_t>((j - 1) * nx + i - 1);
          gx[p] += w * val[0];
          gy[p] += w * val[1];
          gz[p] += w * val[2];
        }
      }
    }
    for (std::size_t p = 0; p < section.size(); ++p) {
      const double g = std::sqrt(gx[p] * gx[p] + gy[p] * gy[p] + gz[p] * gz[p]);
      // Turns a vanishing gradient into a peak of finite height: g = 0 gives 1000, g = 9 gives
      // 100.
      section[p] = static_cast<float>(1000.0 / (1.0 + g));
      mapy.MapMin = std::min(mapy.MapMin, section[p]);
      mapy.MapMax = std::max(mapy.MapMax, section[p]);
    }
    if (!m81writesection(unit, k, section.data(), np)) {
      fechybne(-1.f, -1.f, "the map " + name + " cannot be written", "", 0, 2);
      units.ErrFlag = 1;
      return abandon();
    }
  }
  bool ok = m81writeextremes(unit, nz, mapy.MapMax, mapy.MapMin);
  // The atom count goes to record nz + 3 and atom n to nz + 3 + n. With 20 sections the count is
  // in record 23 and the first atom in 24; cpopenoldmap relies on the same layout.
  ok = ok && writeints(unit, nz + 3, {asword(na)});
  // In the order of the list, each with its slot, so that the sums read back add up alike.
  for (int n = 1; n <= na && ok; ++n) {
    const int item = pdf.ItemOrder(n);
    ok = writeints(unit, nz + 3 + n,
                   {asword(item), asword(pdf.ItemAtom(item)), asword(pdf.ItemSymm(item)), pdf.ItemWeight(item),
                    pdf.ItemX(1, item), pdf.ItemX(2, item), pdf.ItemX(3, item)});
  }
  feflowchartremove();
  if (!ok) {
    fechybne(-1.f, -1.f, "the map " + name + " cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    unitclose(unit);
  }
  return ok;
}

namespace {

// A line with ten asterisks in a row divides the parts of .m40; the peaks lie between the first
// such line and the next one or the end.
bool separator(const std::string& l) { return l.find("**********") != std::string::npos; }

// The listing from the peaks left in the lines of .m40.
void listpeaks(const std::vector<std::string>& m40, int box) {
  openfile(units.ListingUnit, structurebase() + ".cp", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  cpmakeoutputstart();
  if (units.ErrFlag != 0) return;
  std::size_t i = 0;
  while (i < m40.size() && !separator(m40[i])) ++i;
  // the separator and the count line
  if (i + 1 >= m40.size()) {
    unitclose(units.ListingUnit);
    units.ListingActive = 0;
    return;
  }
  i += 2;
  std::size_t npeaks = 0;
  for (std::size_t k = i; k < m40.size() && !separator(m40[k]); ++k) ++npeaks;
  // A peak takes two lines, hence the halving; the total stays at least 1 even without peaks.
  feflowchartopen(-1.f, -1.f, 1, static_cast<int>(std::max<std::size_t>(npeaks / 2, 1)), "Itertion of CP's", "", "");
  cpemptylist();
  int step = 0;
  bool complete = true;
  while (i < m40.size() && !separator(m40[i])) {
    float x[3] = {0.f, 0.f, 0.f}, height = 0.f;
    RecordText first(m40[i]);
    // A peak needs both of its lines. If the coordinates cannot be read or the second line is
    // missing, the listing is abandoned.
    if (recread("(27x,3f9.6)", first, {recarrin(x, 3)}) != RecOk || i + 1 >= m40.size()) {
      complete = false;
      break;
    }
    std::string second = m40[i + 1];
    mala(second);
    RecordText hrec(m40[i + 1]);
    // The height may be written with or without an exponent, and the format follows the line. The
    // value does not enter the search, but an unreadable one ends it.
    if (recread(second.find('e') != std::string::npos ? "(e9.3)" : "(f9.3)", hrec, {height}) != RecOk) {
      complete = false;
      break;
    }
    i += 2;
    // Peaks of a general box are in the coordinates of that box and are converted by prevod before
    // the Newton search, which expects cell fractions.
    if (box == 1) {
      float cryst[3];
      prevod(1, x, cryst);
      std::copy(cryst, cryst + 3, x);
    }
    cpsearchfrompoint(x, 1);
    int ich = 0;
    feflowchartevent(step, ich);
    if (ich == 3) {
      febudebreak();
      if (units.ErrFlag != 0) {
        // An interrupt is not passed on as an error: the flag is cleared, a note goes into the
        // listing, and the points found so far are not printed.
        units.ErrFlag = 0;
        unitwriterecord(units.ListingUnit, "The search process has been interrupted");
        complete = false;
        break;
      }
    }
  }
  if (!complete) {
    feflowchartremove();
    unitclose(units.ListingUnit);
    units.ListingActive = 0;
    return;
  }
  const float zero[3] = {0.f, 0.f, 0.f};
  // Atoms are entered as maxima so that they count in the Morse sum; -999 tells the listing to
  // print the position alone. They come after the peaks, so an atom within 0.05 A of a point
  // already found is dropped and the computed values stay.
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    if (cm4.AtPhase(a) != 0 && cm4.AtPhase(a) != phase()) continue;
    if (cm4.Ai(a) <= 0.f) continue;
    const float xa[3] = {cm4.AtX(1, a), cm4.AtX(2, a), cm4.AtX(3, a)};
    cpaddpoint(xa, -999.f, 0.f, zero, "(3,-3)");
  }
  cpmakeoutputfinish(3);
  feflowchartremove();
}

}  // namespace

// Brings back a map together with its atom list. False means that the unit has been given up; true
// leaves it open in mapy.MapUnit for cpsearchinmap with reuse set to 1.
bool cpopenoldmap() {
  const int unit = nextlogicnumber();
  mapy.MapUnit = unit;
  M81Header h;
  if (!m81open(unit, structurebase() + ".z81", h)) {
    fechybne(-1.f, -1.f, "the map " + structurebase() + ".z81 cannot be read", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  if (!conreadmapheader(unit)) {
    unitclose(unit);
    return false;
  }
  mapy.MapSubsystem %= 10;
  const int nz = h.SectionCount;
  int na = 0;
  float word = 0.f;
  bool ok = unitreaddirect(unit, nz + 3, &word, 4) == UnitOk;
  if (ok) na = asint(word);
  // The count is tested before the loop because it bounds the writes into the arrays of pdf.
  ok = ok && na >= 0 && na <= ConMaxPdfItems;
  for (int n = 1; n <= na && ok; ++n) {
    float w[7];
    ok = unitreaddirect(unit, nz + 3 + n, w, sizeof w) == UnitOk;
    if (!ok) break;
    const int item = asint(w[0]);
    // The slot number comes from the file and is used as an index, so it is tested before anything
    // is stored under it.
    ok = item >= 1 && item <= ConMaxPdfItems;
    if (!ok) break;
    pdf.ItemAtom(item) = asint(w[1]);
    pdf.ItemSymm(item) = asint(w[2]);
    pdf.ItemWeight(item) = w[3];
    for (int i = 1; i <= 3; ++i) pdf.ItemX(i, item) = w[3 + i];
    pdf.ItemOrder(n) = item;
    // A map made with more atoms than the present model has is refused if one of its records
    // points past the end of the atom list.
    ok = pdf.ItemAtom(item) >= 1 && pdf.ItemAtom(item) <= cm4.NAtAll;
  }
  if (!ok) {
    unitclose(unit);
    fechybne(-1.f, -1.f, "the map " + structurebase() + ".z81 has damaged atom records", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  // Set after the whole list has passed; a damaged record leaves the old count in place.
  pdf.NItems = na;
  return true;
}

// With box 0 the grid comes from the limits and steps already in mapy; otherwise concalcgeneral
// makes the map, and reuse plays no part.
void cpsearchinmap(int box, int reuse) {
  if (box == 0) {
    for (int i = 1; i <= 3; ++i)
      mapy.Nx(i) = static_cast<int>(std::lround((mapy.XMax(i) - mapy.XMin(i)) / mapy.Dx(i))) + 1;
    // The remaining three axes shrink to a single point, with a step that is not zero.
    for (int i = 4; i <= 6; ++i) {
      mapy.Nx(i) = 1;
      mapy.XMin(i) = mapy.XMax(i) = 0.f;
      mapy.Dx(i) = 0.1f;
    }
    mapy.NPointsSection = mapy.Nx(1) * mapy.Nx(2);
    mapy.NSections = mapy.Nx(3);
    mapy.MapType = 7;
    zaklc.DensityKind = 5;
    if (mapy.NPointsSection > MaxSectionPoints) {
      fechybne(-1.f, -1.f, "the section of the search box has more than 2000000 points", "", 0, 2);
      units.ErrFlag = 1;
      // A reused map is already open, so it has to be closed on this way out; a new one has not
      // been created yet.
      if (reuse == 1) unitclose(mapy.MapUnit);
      return;
    }
    if (reuse == 0) {
      mapy.MapUnit = nextlogicnumber();
      if (!cpinversegradientmap(mapy.MapUnit)) return;
    }
  } else {
    zaklc.DensityKind = 5;
    concalcgeneral();
    if (units.ErrFlag != 0) return;
  }
  // The peak search leaves its peaks in .m40, which the model keeps: a copy goes back after.
  const std::string m40 = structurebase() + ".m40", s45 = structurebase() + ".s45";
  // The copy has to exist before the peak search writes to .m40; without it the search is not
  // started.
  fecopyfile(m40, s45);
  if (units.ErrFlag != 0 || !existfile(s45)) {
    fechybne(-1.f, -1.f, "the file " + s45 + " cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    unitclose(mapy.MapUnit);
    return;
  }
  defaultfourier();
  fourierpeaks(mapy.MapUnit);
  // Keeps the outcome of the peak search, so that the later clearing of ErrFlag does not lose it.
  const int failed = units.ErrFlag;
  unitclose(mapy.MapUnit);
  std::vector<std::string> lines;
  if (failed == 0) {
    const int unit = nextlogicnumber();
    openfile(unit, m40, "formatted", "old");
    if (units.ErrFlag == 0) {
      // The lines have to be in memory before the copy is moved back, since that replaces the file
      // with the peaks.
      for (std::string rec; unitreadrecord(unit, rec) == UnitOk;) lines.push_back(rec);
      unitclose(unit);
    }
  }
  const int readfailed = units.ErrFlag;
  // Cleared so that the model is put back after a failure too; the error is raised again
  // afterwards.
  units.ErrFlag = 0;
  movefile(s45, m40, 0);
  if (failed != 0 || readfailed != 0) {
    units.ErrFlag = 1;
    return;
  }
  listpeaks(lines, box);
}

}  // namespace vorn
