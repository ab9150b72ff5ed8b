/*
 * Holds the single instance of each block shared by a Fourier run; a reset assigns a freshly
 * constructed block, restoring its defaults.
 */
#include "fourier/fourblocks.h"

#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"

namespace vorn {

Klicef klicef;
Labelf labelf;
Trig trig;
Limits limits;
Mezefou mezefou;
Points points;

void resetklicef() { klicef = Klicef(); }
void resetlabelf() { labelf = Labelf(); }
void resettrig() { trig = Trig(); }
void resetlimits() { limits = Limits(); }
void resetmezefou() { mezefou = Mezefou(); }
void resetpoints() { points = Points(); }

}  // namespace vorn
