/*
 * Finds a starting scale by a refinement run of zero cycles whose listed Fo and Fc are compared.
 * importstartscale copies the files aside, sets the run's keywords, calls refine and has listsums
 * read the listing; then it puts the files back and multiplies the model's scale by the resulting
 * ratio. The shared units.ErrFlag is cleared between stages, so a failed run still passes through
 * the restoring steps.
 */
#include "exchange/importscale.h"

#include <string>
#include <vector>

#include "crystal/model/scal.h"
#include "files/commands/makekeywordfile.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "main/main.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/refine.h"
#include "refine/run/refinerun.h"
#include "toolkit/output/listing.h"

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
    // A row counts only if it parses and its sixth number is positive, because that number is the
    // divisor of the weight: 2.0 gives w = 0.25.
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

bool importstartscale() {
  const std::string base = structurebase();
  if (!existfile(base + ".m91")) return false;
  units.ErrFlag = 0;
  opencommandsrefine();
  if (units.ErrFlag != 0) return false;
  // The run writes over the model, the commands, the listing and the result files.
  struct Saved {
    std::string name, copy;
    bool existed = false;
  } saved[] = {{base + ".m40", base + "_temp.m40"}, {base + ".m50", base + "_temp.m50"},
               {base + ".ref", base + "_temp.ref"}, {base + ".m80", base + "_temp.m80"},
               {base + ".m83", base + "_temp.m83"}};
  for (Saved& s : saved) {
    // existed tells the restoring loop whether to move the copy back or to delete a file that only
    // the run created.
    s.existed = existfile(s.name);
    if (s.existed) copyfile(s.name, s.copy);
  }
  struct {
    int slot, value;
  } const ints[] = {{RefCycles, 0}, {RefCallFour, 0}, {RefPrint, 2}, {RefSkipBad, 0}, {RefUseUnobs, 1}};
  for (const auto& k : ints) nactic.KeyValue(k.slot).i = k.value;
  rewritecommandsrefine(1);
  bool ran = false;
  if (units.ErrFlag == 0) {
    mainprog.RefineInteractive = 0;
    newpg(1);
    int mode = 0;
    refine(mode);
    ran = units.ErrFlag == 0;
  }
  units.ErrFlag = 0;
  double fofc = 0., fcfc = 0.;
  // The listing has to be summed before the loop below, which replaces it with the old one or
  // deletes it.
  const bool summed = ran && listsums(base + ".ref", fofc, fcfc);
  units.ErrFlag = 0;
  for (const Saved& s : saved) {
    if (s.existed)
      movefile(s.copy, s.name, 0);
    else
      deletefile(s.name);
  }
  deletefile(usedpart(units.M50CopyName));
  iom50(0, 0);
  if (!summed || units.ErrFlag != 0) return false;
  // The listed Fc carry the scale of the model.
  iom40(0, 0);
  if (units.ErrFlag != 0) return false;
  // Minimising the sum of w (Fo - k Fc)^2 gives k = sum(w Fo Fc) / sum(w Fc^2); sums of 50 and 25
  // double the scale.
  scal.Scale(1) *= static_cast<float>(fofc / fcfc);
  iom40(1, 0);
  return units.ErrFlag == 0;
}

}  // namespace vorn
