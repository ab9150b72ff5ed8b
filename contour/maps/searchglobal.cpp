// Extrema of the whole displayed map through the Fourier peak search, with .m40 protected.
#include "contour/maps/searchglobal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "contour/sections/trpor.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/peaks.h"
#include "platform/files/existfile.h"
#include "platform/files/fecopyfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// Runs the Fourier peak search on the displayed map and shows the peaks it leaves in .m40.
// searchglobal copies .m40 to .s45, lets fourierpeaks do the search, reads the resulting lines
// into memory and moves the copy back before anything is shown. searchglobalboxes then cuts those
// lines into boxes of ten peaks, once for maxima and once for minima, and show displays them.
// Limits, listing state and the section in memory are put back after the search.
bool separator(const std::string& l) { return l.find("**********") != std::string::npos; }

std::string boxheader() {
  std::string s;
  recwrite("(10x,'Local',18x,'Fractional',12x,'Rho')", {}, s);
  return s;
}

void show(const std::vector<std::string>& lines, const char* title) {
  infow.NInfo = 0;
  for (const std::string& l : lines) {
    if (infow.NInfo >= MaxInfo) break;
    infow.TextInfo(++infow.NInfo) = tofield(l, 75);
  }
  feinfoout(-1.f, -1.f, title);
}

}  // namespace

void fourierpeaks(int unit) {
  // Copied before the two settings below and put back on both ways out, so the peak counts used
  // here do not stay in force.
  const Limits saved = limits;
  setfourint(FourPositive, 1000);
  setfourint(FourNegative, 1000);
  const int listing = units.ListingUnit;
  openfile(listing, structurebase() + "_peaks.lst", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    limits = saved;
    return;
  }
  const int active = units.ListingActive;
  units.ListingActive = 1;
  klicef.WindowY = -1.f;
  peaks(0, unit);
  // Kept aside while the listing is closed and set again at the end, so the caller sees the result
  // of peaks itself.
  const int failed = units.ErrFlag;
  limits = saved;
  unitclose(listing);
  units.ListingActive = active;
  units.ErrFlag = failed;
}

std::vector<std::vector<std::string>> searchglobalboxes(const std::vector<std::string>& m40, int pass) {
  std::vector<std::vector<std::string>> boxes;
  std::size_t i = 0;
  int found = 0;
  // Pass 1 starts at the first separator line, pass 2 at the second. Without it the result is
  // empty, which differs from a section without peaks: that one gives a box with a message.
  for (; i < m40.size(); ++i)
    if (separator(m40[i]) && ++found == pass) break;
  if (i >= m40.size()) return boxes;
  // The line of part and phase, then the peak records.
  i += 2;
  const std::string header = boxheader();
  std::vector<std::string> box{header};
  int npeaks = 0;
  while (i < m40.size()) {
    const std::string& line = m40[i++];
    if (separator(line)) break;
    std::string name;
    int n1 = 0, n2 = 0, flags[6] = {};
    float occ = 0.f, x[3] = {};
    RecordText rec(line);
    if (recread("(a8,2i3,4x,4f9.6,6x,3i1,3i3)", rec,
                {recstr(name, 8), n1, n2, occ, x[0], x[1], x[2], flags[0], flags[1], flags[2], flags[3], flags[4],
                 flags[5]}) != RecOk)
      break;
    // A peak takes at least two lines, the second with the height in its first nine columns. A
    // record cut off by the end of the lines is dropped.
    if (i >= m40.size()) break;
    std::string hfield = m40[i++].substr(0, 9);
    float height = 0.f;
    RecordText hrec(hfield);
    const bool exponent = hfield.find_first_of("Ee") != std::string::npos;
    if (recread(exponent ? "(e9.3)" : "(f9.3)", hrec, {height}) != RecOk) break;
    // A positive fifth flag means further lines belong to this peak: a value of 2 skips 3 lines,
    // so that the next read starts on a new peak.
    if (flags[4] > 0) i += static_cast<std::size_t>(flags[4]) + 1;
    float map[3], cryst[3];
    // The peak coordinates are taken as crystal ones for an ordinary section and as map ones for a
    // general section; prevod supplies the other set.
    if (zaklc.GenSect == 0) {
      std::copy(x, x + 3, cryst);
      prevod(0, cryst, map);
    } else {
      std::copy(x, x + 3, map);
      prevod(1, map, cryst);
    }
    // A full box is the header and ten peaks. It is closed only when another peak arrives, so 20
    // peaks give two boxes and 25 give three.
    if (box.size() == 11) {
      boxes.push_back(box);
      box = {header};
    }
    std::string s;
    recwrite("(3f8.3,2x,3f8.4,f10.2)", {map[0], map[1], map[2], cryst[0], cryst[1], cryst[2], height}, s);
    box.push_back(s);
    ++npeaks;
  }
  if (box.size() > 1) boxes.push_back(box);
  if (npeaks == 0) boxes.push_back({pass == 1 ? "No maxima found in whole region" : "No minima found in whole region"});
  return boxes;
}

void searchglobal() {
  const std::string m40 = structurebase() + ".m40", s45 = structurebase() + ".s45";
  units.ErrFlag = 0;
  fecopyfile(m40, s45);
  if (units.ErrFlag != 0 || !existfile(s45)) {
    // Without the backup the peak search does not touch .m40.
    fechybne(-1.f, -1.f, "the file " + s45 + " cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const std::vector<float> saved = conwork.Section;
  defaultfourier();
  fourierpeaks(mapy.MapUnit);
  const int failed = units.ErrFlag;
  units.ErrFlag = 0;
  // The lines must be read before the move below, which puts the former .m40 in place of the one
  // with the peaks. If the file cannot be opened, lines stays empty and no box appears.
  std::vector<std::string> lines;
  if (failed == 0) {
    const int unit = nextlogicnumber();
    openfile(unit, m40, "formatted", "old");
    if (units.ErrFlag == 0) {
      for (std::string rec; unitreadrecord(unit, rec) == UnitOk;) lines.push_back(rec);
      unitclose(unit);
    }
    units.ErrFlag = 0;
  }
  // Done after a failed search too, so .m40 comes back either way.
  movefile(s45, m40, 0);
  conwork.Section = saved;
  for (int pass = 1; pass <= 2 && failed == 0; ++pass) {
    const auto boxes = searchglobalboxes(lines, pass);
    if (boxes.empty()) break;
    for (const auto& b : boxes) show(b, pass == 1 ? "Maxima" : "Minima");
  }
  defaultbasiccontour();
  units.ErrFlag = failed;
}

}  // namespace vorn
