/*
 * Loads structure and "dist" commands in dependent steps, stopping at the first error, and then
 * extracts the list commands into keyword files that rewritecommandsdist() merges back.
 */
#include "dist/opencommandsdist.h"

#include <string>

#include "dist/nactidist.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m50/iom50.h"
#include "files/commands/makekeywordfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

void opencommandsdist() {
  units.ErrFlag = 0;
  iom50(0, 0);
  if (units.ErrFlag != 0) return;
  iom40uniquenames();
  if (units.ErrFlag != 0) return;
  defaultdist();
  // A -1 that survives the reading shows that no dmax was given. Both places are set because
  // copyvalues() overwrites cmddist from nactic, yet is not reached without a block.
  distreal(KeyDMax) = -1.f;
  nactic.KeyValue(KeyDMax).r = -1.f;
  nactidist();
  if (units.ErrFlag != 0) return;
  // Earlier editions kept torsion and plane commands together in this file.
  deletefile(std::string(usedpart(file.StructureName)) + "_torpl.tmp");
  for (int slot : {KeyTorsion, KeyPlane, KeyBondVal}) {
    int nenabled = 0, ndisabled = 0;
    makekeywordfile(usedpart(nactic.KeyName(slot)), "dist", nenabled, ndisabled);
    if (units.ErrFlag != 0) return;
    nactic.KeyEnabled(slot) = nenabled;
    nactic.KeyDisabled(slot) = ndisabled;
  }
}

}  // namespace vorn
