/*
 * Builds the display names of molecule positions and refills the shared list in zakl. Names follow
 * molecule order, then position order, and em40tr takes the length of its position flags from that
 * list.
 */
#include "editm40/records/setmolname.h"

#include <cstdio>

#include "crystal/molec.h"
#include "editm40/editm40.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

std::string molposname(int m, int p) {
  if (molecp.NMolPos(m) <= 1) return std::string(usedpart(molecp.MolName(m)));
  char number[8];
  std::snprintf(number, sizeof number, "%2d", p);
  std::string name = tofield(molecp.MolName(m), 8) + "#" + number;
  zhusti(name);
  return std::string(usedpart(name));
}

void setmolname() {
  zakl.NMolPosName = 0;
  // Positions beyond MaxMolPos names are left out of the list.
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
    for (int p = 1; p <= molecp.NMolPos(m) && zakl.NMolPosName < MaxMolPos; ++p)
      zakl.MolPosName(++zakl.NMolPosName) = tofield(molposname(m, p), 12);
}

}  // namespace vorn
