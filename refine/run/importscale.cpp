#include "refine/run/importscale.h"

#include <string>
#include <vector>

#include "crystal/model/scal.h"
#include "files/m40/iom40.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/messages/messages.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/run/savedrun.h"

namespace vorn {

namespace {

constexpr int ListUnit = 60;

// Sums of w Fo Fc and w Fc^2 over the Fo/Fc list of the run's listing.
bool listsums(const std::string& listing, double& fofc, double& fcfc) {
  fofc = fcfc = 0.;
  closeifopened(ListUnit);
  openfile(ListUnit, listing, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  std::string rec;
  bool found = false;
  while (!found && unitreadrecord(ListUnit, rec) == UnitOk) {
    mala(rec);
    found = rec.find("fo/fc list after") != std::string::npos;
  }
  int n = 0;
  while (found && unitreadrecord(ListUnit, rec) == UnitOk) {
    const std::string line = tofield(rec, 256);
    // The rows of the tables after the list have no indices.
    if (idel(std::string_view(line).substr(0, 12)) == 0) continue;
    int h[3] = {};
    float v[7] = {};
    if (recread("(3i4,7f10.4)", line, {recarrin(h, 3), recarrin(v, 7)}) != RecOk || v[5] <= 0.f) continue;
    const double w = 1. / (static_cast<double>(v[5]) * v[5]);
    fofc += w * v[0] * v[1];
    fcfc += w * v[1] * v[1];
    ++n;
  }
  closeifopened(ListUnit);
  return n > 0 && fcfc > 0.;
}

}  // namespace

bool importstartscale(bool quiet) {
  const std::string base = structurebase();
  if (!existfile(base + ".m91")) return false;
  units.ErrFlag = 0;
  opencommandsrefine();
  if (units.ErrFlag != 0) return false;
  // The run writes over the model, the commands, the listing and the result files.
  SavedRunFiles saved(base, {".m40", ".m50", ".ref", ".m80", ".m83", ".s40"});
  struct {
    int slot, value;
  } const ints[] = {{RefCycles, 0}, {RefCallFour, 0}, {RefPrint, 2}, {RefSkipBad, 0}, {RefUseUnobs, 1}};
  for (const auto& k : ints) nactic.KeyValue(k.slot).i = k.value;
  rewritecommandsrefine(1);
  double fofc = 0., fcfc = 0.;
  if (quiet) {
    setignoreeto(true);
    setignorewto(true);
  }
  const bool ran = quietrefine();
  if (quiet) {
    resetignorew();
    resetignoree();
  }
  const bool summed = ran && listsums(base + ".ref", fofc, fcfc);
  saved.restore();
  if (!summed || units.ErrFlag != 0) return false;
  // The listed Fc carry the scale of the model.
  iom40(0, 0);
  if (units.ErrFlag != 0) return false;
  scal.Scale(1) *= static_cast<float>(fofc / fcfc);
  iom40(1, 0);
  return units.ErrFlag == 0;
}

}  // namespace vorn
