#include "editm40/parameters/em40editparameters.h"

#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "editm40/parameters/em40editanom.h"
#include "editm40/parameters/em40editatoms.h"
#include "editm40/parameters/em40editmolecules.h"
#include "editm40/parameters/em40editscales.h"
#include "editm40/parameters/em40edittwvols.h"
#include "editm40/parameters/em40extinction.h"
#include "editm40/parameters/em40paramoptions.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "main/componentslots.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/files/questionrewritefile.h"

namespace vorn {

namespace {

void deletecopies() {
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M50CopyName));
}

// A copy that is missing counts as a difference.
bool differs(const std::string& f, const std::string& copy) { return !existfile(copy) || filediff(f, copy); }

// Turns the menu item into a range of atom numbers. Atoms of molecules are numbered from 501,
// molecule after molecule: for item 3, m is 2, and with molatoms(1) equal to 10 the range starts
// at 511.
void atoms(int item, int& ich) {
  if (item < 2) {
    const int from = cm4.NAtIndFr + 1;
    em40editatoms(from, from + cm4.NAtIndLen - 1, ich);
    return;
  }
  const int m = item - 1;
  int from = 501;
  for (int k = 1; k < m; ++k) from += molatoms(k);
  em40editatoms(from, from + molecp.NMolAt(m) - 1, ich);
}

}  // namespace

void em40editparameters(int menu, int item) {
  units.ErrFlag = 0;
  if (menu == 4 || menu == 5) {
    opencommandsrefine();
    if (units.ErrFlag != 0) {
      deletecopies();
      pwdc.SkipSideFile = 0;
      return;
    }
  }
  setsymmwaves();
  int ich = 0;
  switch (menu) {
    case 1: em40paramoptions(ich); break;
    case 2: em40editscales(ich); break;
    case 3: em40edittwvols(ich); break;
    case 4: em40extinction(ich); break;
    case 5: em40editanom(ich); break;
    case 6: callpwdoptions(ich); break;
    case 7: atoms(item, ich); break;
    case 8: em40editmolecules(ich); break;
    default: return;
  }
  const std::string base = structurebase();
  // The scale and fraction dialogs write .m40 themselves: a failed write drops the changes.
  if ((menu == 2 || menu == 3) && ich == 0 && units.ErrFlag != 0) ich = 1;
  // From here on the flag reports only the writes below, not what happened inside the dialog.
  units.ErrFlag = 0;
  if (ich != 0) {
    deletecopies();
    if (menu == 6) {
      deletefile(base + ".l41");
      deletefile(skipfrtosidefile());
    }
    pwdc.SkipSideFile = 0;
    return;
  }
  if (menu == 6) {
    questionrewritefile(41);
    pwdc.SkipSideFile = 0;
    return;
  }
  if (menu == 4 || menu == 5) {
    iom50(1, 0);
    // The commands are rewritten only after .m50 was written without error; a failure in either
    // step also skips .m40.
    if (units.ErrFlag == 0) rewritecommandsrefine(1);
  }
  if (units.ErrFlag == 0) iom40(1, 0);
  if (units.ErrFlag != 0) {
    deletecopies();
  } else {
    const std::string m40copy(usedpart(units.M40CopyName)), m50copy(usedpart(units.M50CopyName));
    if ((differs(base + ".m40", m40copy) || differs(base + ".m50", m50copy)) &&
        !feyesno(-1.f, -1.f, "Do you want to rewrite changed files?", 1)) {
      // A missing copy also raises the question, so each copy is tested again before it is put
      // back.
      if (existfile(m40copy)) copyfile(m40copy, base + ".m40");
      if (existfile(m50copy)) copyfile(m50copy, base + ".m50");
      deletecopies();
    }
  }
  pwdc.SkipSideFile = 0;
}

}  // namespace vorn
