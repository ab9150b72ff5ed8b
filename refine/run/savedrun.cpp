/*
 * Keeps a run's files aside under "_temp" names, runs the driver without questions and puts the
 * files back. No destructor does this, so the owner must call restore after the run.
 */
#include "refine/run/savedrun.h"

#include "files/m50/iom50.h"
#include "main/framestate.h"
#include "platform/blocks/units.h"
#include "platform/files/existfile.h"
#include "platform/files/wholefiles.h"
#include "platform/strings/fieldtext.h"
#include "refine/run/refinerun.h"
#include "toolkit/output/listing.h"

namespace vorn {

SavedRunFiles::SavedRunFiles(const std::string& base, std::initializer_list<const char*> extensions) {
  for (const char* e : extensions) {
    // Base "x" with ".m50" is copied to "x_temp.m50"; existed later decides between moving back
    // and deleting.
    Saved s{base + e, base + "_temp" + e, existfile(base + e)};
    if (s.existed) copyfile(s.name, s.copy);
    saved_.push_back(s);
  }
}

void SavedRunFiles::restore() {
  units.ErrFlag = 0;
  for (const Saved& s : saved_) {
    if (s.existed)
      movefile(s.copy, s.name, 0);
    else
      deletefile(s.name);
  }
  deletefile(usedpart(units.M50CopyName));
  iom50(0, 0);
}

bool quietrefine() {
  bool ran = false;
  // An error flag already set on entry skips the run, and the result is false.
  if (units.ErrFlag == 0) {
    framestate.RefineInteractive = 0;
    newpg(1);
    int mode = 0;
    refine(mode);
    ran = units.ErrFlag == 0;
  }
  units.ErrFlag = 0;
  return ran;
}

}  // namespace vorn
