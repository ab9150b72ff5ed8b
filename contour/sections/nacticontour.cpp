// The "contour" block: defaults, conversion of the older layout and the list of named planes.
#include "contour/sections/nacticontour.h"


#include "contour/contour.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/commands/nacticommon.h"
#include "files/commands/rewritecommandfile.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

std::string firstword(const std::string& line) {
  int k = 0;
  std::string w;
  kus(line, k, w);
  mala(w);
  return std::string(usedpart(w));
}

}  // namespace

// Slots 1 to 5 hold integers, 6 to 10 reals and 11 to 30 the other keywords, which is why
// ContourKey starts at 11. The counts, the loops below and that enum have to change together.
void defaultbasiccontour() {
  Nactic& n = nactic;
  const CmdTable& t = concmd;
  n.NKeyInt = 5;
  n.NKeyReal = 5;
  n.NKeyOther = 20;
  n.NKeys = 30;
  for (int i = 1; i <= 5; ++i) {
    n.KeyValue(i).i = n.KeyDefault(i).i = t.IntDefault(i);
    concmd.IntValue(i) = t.IntDefault(i);
  }
  for (int i = 6; i <= 10; ++i) {
    n.KeyValue(i).r = n.KeyDefault(i).r = t.RealDefault(i);
    concmd.RealValue(i) = t.RealDefault(i);
  }
  for (int i = 1; i <= 30; ++i) n.KeyName(i) = tofield(t.KeyName(i), 8);
}

void defaultcontour() {
  defaultbasiccontour();
  defaultconrecords();
}

// A block with "##plane", a point line, "##draw", an atom line and "end" comes out as a plane
// command named Plane#1, the two lines indented by two blanks, "endplane" and "end".
std::vector<std::string> convertcontourblocks(const std::vector<std::string>& lines, bool& converted) {
  converted = false;
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (firstword(lines[i]) != "contour") {
      out.push_back(lines[i++]);
      continue;
    }
    // The block up to its "end"; without one it stays as it is.
    std::size_t end = i + 1;
    while (end < lines.size() && firstword(lines[end]) != "end") ++end;
    if (end >= lines.size()) {
      while (i < lines.size()) out.push_back(lines[i++]);
      break;
    }
    out.push_back(lines[i++]);
    // Each block starts outside a plane, so a later block gets no stray "endplane".
    bool inplane = false;
    for (; i < end; ++i) {
      const std::string w = firstword(lines[i]);
      if (w == "##plane") {
        out.push_back(std::string(usedpart(concmd.KeyName(ConKeyPlane))) + " Plane#1");
        inplane = converted = true;
      } else if (w == "##draw" || w == "##curve" || w == "##end") {
        // These markers are dropped without leaving the plane, so the lines after them stay in the
        // plane opened by "##plane".
        converted = true;
      } else if (inplane) {
        out.push_back(std::string(usedpart(tofield("  " + lines[i], 80))));
      } else {
        out.push_back(lines[i]);
      }
    }
    // The plane is closed before the "end" of the block is copied, which keeps "endplane" inside
    // the block.
    if (inplane) out.push_back("endplane");
    out.push_back(lines[i++]);
  }
  return out;
}

void nacticontour() {
  const std::string l51 = structurebase() + ".l51";
  const int cu = units.CommandUnit;
  openfile(cu, l51, "formatted", "old");
  if (units.ErrFlag != 0) return;
  std::vector<std::string> lines;
  std::string rec;
  while (unitreadrecord(cu, rec) == UnitOk) lines.push_back(std::string(usedpart(tofield(rec, 80))));
  unitclose(cu);
  bool converted = false;
  const std::vector<std::string> out = convertcontourblocks(lines, converted);
  // Only a converted block is written, never into a locked structure; the copy is renamed
  // into place, so a failure leaves the old file whole.
  if (converted && units.StructureLocked == 0) {
    iom50(0, 0);
    // An error here returns before .l51 has been rewritten.
    if (units.ErrFlag != 0) return;
    if (!rewritecommandfile(l51, structurebase() + ".l52", out)) return;
    iom50(1, 0);
    if (units.ErrFlag != 0) return;
  }
  if (!opencommandblock(l51, "contour")) return;
  Nactic& n = nactic;
  // Set for this pass only and cleared after the loop; conreadkeys works with it off because it
  // keeps disabled drawatom lines.
  n.SkipDisabled = true;
  for (int i = 1; i <= n.NKeys; ++i) n.KeyCount(i) = -1;
  conplane.NPlanes = 0;
  bool warned = false;
  for (;;) {
    int ich = 0;
    nacticommon(cu, ich);
    // Tested before the normal end, so after an error concmd keeps its former values instead of
    // taking a partly read set.
    if (units.ErrFlag != 0) break;
    if (ich == 0) {
      for (int i = 1; i <= 5; ++i) concmd.IntValue(i) = n.KeyValue(i).i;
      for (int i = 6; i <= 10; ++i) concmd.RealValue(i) = n.KeyValue(i).r;
      break;
    }
    if (ich != ConKeyPlane) continue;
    if (conplane.NPlanes >= ConMaxPlanes) {
      if (!warned) fechybne(-1.f, -1.f, "more than 10 named planes, the others are not read", "", 0, 3);
      warned = true;
      // Reading goes on past the limit because the integer and real values are copied only when
      // the end of the block is reached.
      continue;
    }
    int k = 0;
    std::string w;
    // The first word is the keyword itself; the second call overwrites it with the plane name.
    kus(n.KeyCommand, k, w);
    kus(n.KeyCommand, k, w);
    conplane.PlaneName(++conplane.NPlanes) = tofield(usedpart(w), 20);
  }
  n.SkipDisabled = false;
  unitclose(cu);
}

}  // namespace vorn
