/*
 * Writes one section or the whole map as text, in the order header, values, trailer. conexport
 * turns the type into a z range and a section count, lets header write the opening lines of the
 * format, then reads section after section from mapy.MapUnit into one buffer and passes it to
 * putvalues or putpoints. All lines go through put to one unit, so the file must be open before
 * header runs. A failed read or write ends in one of two closing steps, which drop the file and
 * set units.ErrFlag; the box with the point count appears only after a successful close.
 */
#include "contour/viewer/conexport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/viewer/condefatfordragon.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "fourier/m81file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

constexpr int ExportUnit = 85;

// Numbers written under format after text, compressed to words words.
std::string compressed(const std::string& text, std::string_view format, std::initializer_list<RecOut> items,
                       int words) {
  // The numbers are first written in fixed columns and then squeezed. The count words includes a
  // leading keyword: "cell " with six numbers passes 7, a bare coordinate triple 3.
  std::string numbers;
  recwrite(format, items, numbers);
  std::string s = tofield(text + numbers, 80);
  zdrcnicisla(s, words);
  return std::string(usedpart(s));
}

bool put(const std::string& line) { return unitwriterecord(ExportUnit, usedpart(line)) == UnitOk; }

bool putvalues(const float* v, int n) {
  std::vector<std::string> out;
  // Eight values of 15 characters make a line, so 20 values take lines of 8, 8 and 4. Every
  // section starts on a new line.
  recwrite("(8e15.6)", {recarr(v, n)}, out);
  for (const std::string& l : out)
    if (!put(l)) return false;
  return true;
}

// One line per grid point, with all indices from 0 and i running fastest. With n1 = 10 the point i
// = 3, j = 2 is v[23].
bool putpoints(const float* v, int n1, int n2, int section) {
  std::string line;
  for (int j = 0; j < n2; ++j)
    for (int i = 0; i < n1; ++i) {
      recwrite("(3(i4,','),e20.10)", {i, j, section, v[static_cast<std::size_t>(j) * n1 + i]}, line);
      if (!put(line)) return false;
    }
  return true;
}

// The subsystem is forced into 1..MaxComp before it indexes CellDir; a value of 0 reads the first
// one.
int cellpart() { return std::clamp(mapy.MapSubsystem, 1, MaxComp); }
float cell(int k) { return metrics.CellDir(k, cellpart(), metrics.KPhase); }

// True when the three edges agree and the angles are 90, each within 0.001; edges of 5.000 and
// 5.002 already fail.
bool cubiclike() {
  const float a = cell(1);
  return std::abs(cell(2) - a) <= 0.001f && std::abs(cell(3) - a) <= 0.001f && std::abs(cell(4) - 90.f) <= 0.001f &&
         std::abs(cell(5) - 90.f) <= 0.001f && std::abs(cell(6) - 90.f) <= 0.001f;
}

// The Dragon lines before the data; false when a line could not be written.
bool dragonheader(float z1, float z2, int nsec) {
  // The atom dialogs come only when the range is at least one step thick. A single section has z1
  // = z2, so with a positive step they are skipped. A cancel there does not stop the export: the
  // list is emptied and the header goes on without atoms.
  if (mapy.Dx(3) <= z2 - z1) {
    int ich = 0;
    condefatfordragon(4, ich);
    if (ich != 0) pdf.NItems = 0;
  }
  const int kind = zaklc.MapKind;
  bool ok = put("VORN2000 to DRAGON interface");
  // Only kind 0 gets the crystal cell. The other kinds get a unit cube, matching their atoms,
  // which are converted below to section coordinates.
  if (kind == 0)
    ok = ok && put(compressed("cell ", "(3f10.4,3f10.3)", {cell(1), cell(2), cell(3), cell(4), cell(5), cell(6)}, 7));
  else
    ok = ok && put("cell 1 1 1 90 90 90");
  for (int i = 1; i <= pdf.NItems && ok; ++i) {
    if (pdf.ItemWeight(i) == 0.f) continue;
    const int a = pdf.ItemAtom(i);
    std::string label(usedpart(cm4.Atom(a)));
    const std::string code(usedpart(pdf.ItemLabel(i)));
    const std::size_t hash = code.find('#');
    // The part of the item label from "#" on is added to the atom name: the atom "C1" with the
    // item "C1#2" is written as "C1#2".
    if (hash != std::string::npos) label += code.substr(hash);
    const int type = cm4.AtType(a);
    // The element symbol, two characters, from the type's full name.
    std::string element(2, ' ');
    // The type is checked before it indexes AtTypeFull; outside the range the element stays blank.
    if (type >= 1 && type <= MaxAtType) getpureattype(atomy.AtTypeFull(type, metrics.KPhase), element);
    element = std::string(usedpart(element));
    float x[3] = {pdf.ItemX(1, i), pdf.ItemX(2, i), pdf.ItemX(3, i)};
    std::string coords;
    if (kind == 0) {
      coords = compressed("", "(3f10.6)", {x[0], x[1], x[2]}, 3);
    } else {
      float s[3];
      prevod(0, x, s);
      coords = compressed("", "(3f10.3)", {s[0], s[1], s[2]}, 3);
    }
    ok = put("atom " + label + " " + element + " " + coords);
  }
  const bool trsym = kind == 0 && modul.NDim == 3;
  std::string orien = "orien ";
  for (int i = 1; i <= 3; ++i) {
    const int j = mapy.AxisOrder(i);
    // Axis numbers 1 to 4 become letters, so the order 3, 1, 2 gives "orien zxy". Any other number
    // is written as x.
    orien += j >= 1 && j <= 4 ? "xyzt"[j - 1] : 'x';
  }
  ok = ok && put(std::string("trsym ") + (trsym ? "yes" : "no")) && put(orien);
  ok = ok && put(compressed("bounds ", "(6f9.4)", {mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), z1, z2}, 7));
  ok = ok && put(compressed("grid ", "(3i5)", {mapy.Nx(1), mapy.Nx(2), nsec}, 4));
  return ok;
}

bool header(int t, float z1, float z2, int nsec) {
  switch (t) {
    case ConOutStf:
      return put("NAME " + std::string(usedpart(title.BlockTitle))) && put("RANK 3") &&
             put(compressed("DIMENSIONS ", "(3i5)", {mapy.Nx(1), mapy.Nx(2), nsec}, 4)) &&
             put(compressed("BOUNDS ", "(6f9.4)", {mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), z1, z2}, 7)) &&
             put("SCALAR") && put("ORDER COLUMN") && put("DATA");
    case ConOutDragon: return dragonheader(z1, z2, nsec);
    case ConOutJmap: {
      float d[3], angle[3];
      for (int i = 1; i <= 3; ++i) {
        const int j = mapy.AxisOrder(i);
        const bool real = zaklc.MapKind == 0 && j >= 1 && j <= 3;
        // A real axis has its step multiplied by the cell edge: a step of 0.02 on an edge of 10
        // gives 0.2. Other axes keep their step and get an angle of 90.
        d[i - 1] = real ? mapy.Dx(i) * cell(j) : mapy.Dx(i);
        angle[i - 1] = real ? cell(j + 3) : 90.f;
      }
      std::string line;
      recwrite("(6f10.4)", {d[0], d[1], d[2], angle[0], angle[1], angle[2]}, line);
      zdrcnicisla(line, 6);
      std::string counts;
      recwrite("(2(i4,','),i4)", {mapy.Nx(1), mapy.Nx(2), nsec}, counts);
      return put(line) && put(counts);
    }
    // ASCII has no opening lines; its grid counts follow the values as a trailer.
    default: return true;
  }
}

void information(const std::string& line1, const std::string& line2) {
  infow.NInfo = line2.empty() ? 1 : 2;
  infow.TextInfo(1) = tofield(line1, 75);
  infow.TextInfo(2) = tofield(line2, 75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

}  // namespace

std::string conexportcount(const int* n, int nvalues, int total) {
  std::vector<RecOut> items;
  for (int i = 0; i < nvalues; ++i) items.emplace_back(n[i]);
  items.emplace_back(total);
  std::string s;
  recwrite(conpointformat(), items.data(), static_cast<int>(items.size()), s);
  // The format pads the numbers with blanks, which are dropped here: counts 10, 20, 1 with total
  // 200 read "All 10x20x1=200 points were copied ".
  std::string packed;
  for (char c : s)
    if (c != ' ') packed.push_back(c);
  return "All " + packed + " points were copied ";
}

void conexport(int type) {
  // The hundreds select all sections and the rest the format, so 109 is Dragon with all sections.
  // An unknown format returns before a file is opened.
  const bool all = type / 100 != 0;
  const int t = type % 100;
  if (t < ConOutAscii || t > ConOutJmap) return;
  // Only a warning; the export continues after it.
  if (zaklc.MapKind == 0 && (t == ConOutAscii || t == ConOutStf) && !cubiclike())
    fechybne(-1.f, -1.f, "the maps are related to the crystal", "non-orthogonal system!!!", 0, 3);
  const std::string name(usedpart(commhc.HcFileName));
  // Cleared first, so the test below sees only what this openfile did.
  units.ErrFlag = 0;
  openfile(ExportUnit, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  const float z1 = all ? mapy.XMin(3) : mapy.XSec(1);
  const float z2 = all ? mapy.XMax(3) : mapy.XSec(1);
  const int nsec = all ? mapy.Nx(3) : 1;
  const int points = mapy.NPointsSection;
  std::vector<float> v(static_cast<std::size_t>(std::max(points, 1)));
  auto readfailed = [&] {
    fereaderror(mapy.MapUnit);
    unitclose(ExportUnit, true);
    information("No output file created", "");
    units.ErrFlag = 1;
  };
  auto writefailed = [&] {
    unitclose(ExportUnit, true);
    fechybne(-1.f, -1.f, "the file \"" + name + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 1;
  };
  if (!header(t, z1, z2, nsec)) return writefailed();
  // Returns 0 when done, 1 for a failed read and 2 for a failed write, so the callers can pick the
  // matching closing step. index is used by JMAP3D only.
  auto section = [&](int s, int index) {
    if (!m81readsection(mapy.MapUnit, s, v.data(), points)) return 1;
    const bool ok = t == ConOutJmap ? putpoints(v.data(), mapy.Nx(1), mapy.Nx(2), index) : putvalues(v.data(), points);
    return ok ? 0 : 2;
  };
  if (!all) {
    const int rc = section(mapy.CurSection, 0);
    if (rc == 1) return readfailed();
    if (rc == 2) return writefailed();
  } else {
    static const char* const kinds[4] = {"ASCII", "stf", "Dragon", "JMAP3D"};
    // The name is looked up by t - ConOutAscii, so kinds must keep the order of the output types.
    feflowchartopen(-1.f, -1.f, 1, mapy.NSections, std::string("Transporting data to the ") + kinds[t - ConOutAscii] + " file",
                    "", "");
    int step = 0;
    for (int s = 1; s <= mapy.NSections; ++s) {
      int ich = 0;
      feflowchartevent(step, ich);
      // A cancel drops the file and returns with ErrFlag still 0 and no closing box.
      if (ich == 3) {
        unitclose(ExportUnit, true);
        feflowchartremove();
        return;
      }
      // Sections are read from 1 but numbered from 0 in the lines of JMAP3D.
      const int rc = section(s, s - 1);
      if (rc != 0) {
        feflowchartremove();
        return rc == 1 ? readfailed() : writefailed();
      }
    }
    feflowchartremove();
  }
  // Counts beyond the second stay 1 for a single section, so their product still equals the number
  // of points written.
  int n[6] = {mapy.Nx(1), mapy.Nx(2), 1, 1, 1, 1};
  const int nd = std::clamp(modul.NDim, 3, 6);
  if (all)
    for (int i = 3; i <= nd; ++i) n[i - 1] = mapy.Nx(i);
  bool ok = true;
  if (t == ConOutAscii) {
    std::string trailer;
    recwrite("(6i5)", {recarr(n, nd)}, trailer);
    ok = put(trailer);
  } else if (t == ConOutStf && all) {
    ok = put("END");
  }
  if (!ok) return writefailed();
  mapy.DrawnSection = -1;
  // The close is checked as well, so a failure at this last moment is reported instead of the
  // closing box.
  if (unitclose(ExportUnit) != UnitOk) return writefailed();
  const int total = all ? mapy.NSections * points : points;
  // The name is cut so that the line fits the 75 characters of the box: 20 + 55 for ASCII, 14 + 61
  // for the others.
  const std::string line2 =
      t == ConOutAscii ? "to the ASCII file : " + name.substr(0, 55) : "to the file : " + name.substr(0, 61);
  information(conexportcount(n, nd, total), line2);
}

}  // namespace vorn
