/*
 * Copies the saved .s40, and with powder data also .s41, back over the parameter files after a
 * confirmation. For powder data the model is then read again and the basic data are written anew,
 * so that the cell and modulation vectors there agree with the recovered parameters.
 */
#include "main/recoverfiles.h"

#include <string>

#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "main/copyin.h"
#include "main/question.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

namespace vorn {

void recoverfiles() {
  const bool powder = baskeys.PowderData == 1;
  if (!askyesno({}, powder ? "Do you really want to recover the parameter files?"
                           : "Do you really want to recover the parameter file?",
                false))
    return;
  const std::string base = structurebase();
  // Nothing is touched unless every saved copy is there.
  for (const std::string ext : {".s40", ".s41"}) {
    // The .s41 copy is demanded only with powder data.
    if (ext == ".s41" && !powder) break;
    if (!existfile(base + ext)) {
      fechybne(-1.f, -1.f, "the saved file \"" + base + ext + "\" doesn't exist", "nothing has been recovered", 0,
               2);
      return;
    }
  }
  if (!copystructurefile(base + ".s40", base + ".m40")) return;
  if (!powder) return;
  if (!copystructurefile(base + ".s41", base + ".m41")) return;
  // Cleared so that the test below sees an error of this reading and not an older one.
  units.ErrFlag = 0;
  iom40(0, 0);
  // Basic data that could not be read are not written back.
  if (units.ErrFlag != 0 || units.ReadErrM50 != 0) return;
  const int p = metrics.KPhase;
  // The values that pwdc holds after the reading replace those of the current phase; other phases
  // keep theirs. iom50 must come after this, as it writes the model.
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, p) = pwdc.PwdCell(i, p);
  for (int q = 1; q <= modul.NDimI; ++q)
    for (int i = 1; i <= 3; ++i) modul.QVec(i, q, 1, p) = pwdc.PwdQ(i, q, p);
  iom50(1, 0);
}

}  // namespace vorn
