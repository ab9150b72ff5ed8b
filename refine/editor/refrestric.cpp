/*
 * Edits the "restric" command, which makes parameters of several atoms or molecules identical and
 * sets how their occupancies are tied. The dialog state is a level and an occupancy choice in
 * restricquest; refrestrictype packs them into the one integer of the command and refrestricchoice
 * unpacks it. refrestric sets the defaults and passes the callbacks to reflistdialog. Reading
 * fills the state that refresh shows, own changes it on clicks, and writing turns it back into a
 * command.
 */
#include <algorithm>
#include <cstdlib>

#include "files/commands/listcommandcheck.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "refine/commands/nactirefine.h"
#include "refine/editor/refequationrestric.h"
#include "refine/editor/reflistdialog.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

Restricquest& rq = restricquest;

// Level 1 sets the boxes from the first on, and occupancy 4 is "not restricted"; together they are
// written as 11.
void defaults() {
  rq.RestricLevel = 1;
  rq.RestricOccupancy = 4;
  rq.RestricAtoms = std::string(256, ' ');
}

// The level is the number of the first set box: 2 sets the modulations and the ADP box, and 4 sets
// none. A box that was not made has number 0 and is passed over.
void setboxes() {
  for (int i = 1; i <= 3; ++i)
    if (rq.RestricCrwItem[i - 1] > 0) fequestcrwopen(rq.RestricCrwItem[i - 1], i >= rq.RestricLevel);
}

void refresh() {
  fequeststringedwopen(rq.RestricEdwAtoms, usedpart(rq.RestricAtoms));
  for (int i = 1; i <= 4; ++i)
    if (rq.RestricCrwOccupancy[i - 1] > 0) fequestcrwopen(rq.RestricCrwOccupancy[i - 1], i == rq.RestricOccupancy);
  setboxes();
}

// Without modulation the second item and the first two occupancy choices are left out. Their
// numbers stay 0, while the indices keep their meaning, so the level and the occupancy need no
// renumbering.
void make(int id, int line) {
  const bool modulated = modul.NDim > 3;
  const float xd = defsize.CheckXd, yd = defsize.CheckYd;
  fequestlabelmake(id, 5.f, line + 1, "Make identical:", "L");
  const float xbox = 10.f + fetxlengthunder("Make identical:");
  const char* items[3] = {"Coo%rdinates", "%Modulations", "AD%P parameters"};
  int l = line + 1;
  for (int i = 1; i <= 3; ++i) {
    rq.RestricCrwItem[i - 1] = 0;
    if (i == 2 && !modulated) continue;
    fequestcrwmake(id, xbox + xd + 3.f, l, xbox, l, items[i - 1], "L", xd, yd, 1, 0);
    rq.RestricCrwItem[i - 1] = cross.CrwLastMade;
    ++l;
  }
  const float xocc = xbox + xd + 3.f + fetxlengthunder("AD%P parameters") + 10.f;
  fequestlabelmake(id, xocc, line + 1, "Occupancies:", "L");
  const float xradio = xocc + fetxlengthunder("Occupancies:") + 5.f;
  const char* choices[4] = {"modulated identica%lly", "modulated complementar%y", "%keep overall sum",
                            "not r%estricted"};
  l = line + 1;
  for (int i = 1; i <= 4; ++i) {
    rq.RestricCrwOccupancy[i - 1] = 0;
    if (i <= 2 && !modulated) continue;
    fequestcrwmake(id, xradio + xd + 3.f, l, xradio, l, choices[i - 1], "L", xd, yd, 1, 1);
    rq.RestricCrwOccupancy[i - 1] = cross.CrwLastMade;
    ++l;
  }
  // l comes from the occupancy column, which has at least as many rows as the item column (4
  // against 3, or 2 against 2), so the field lies below both.
  const float xe = 5.f + fetxlengthunder("%Atoms/molecules") + 5.f;
  fequestedwmake(id, 5.f, l, xe, l, "%Atoms/molecules", "L", 255.f - xe, defsize.EdwYd, 0);
  rq.RestricEdwAtoms = edw.EdwLastMade;
}

// Returns 0 for a click on one of these boxes and -1 for other events. The test n > 0 keeps a box
// that was not made from matching an event number 0.
int own() {
  const int n = event.CheckNumber;
  for (int i = 1; i <= 4; ++i)
    if (n > 0 && n == rq.RestricCrwOccupancy[i - 1]) {
      rq.RestricOccupancy = i;
      return 0;
    }
  for (int i = 1; i <= 3; ++i)
    if (n > 0 && n == rq.RestricCrwItem[i - 1]) {
      // The items are cumulative: the boxes below a set one are set, those above a cleared one cleared.
      rq.RestricLevel = crwlogicquest(n) ? i : std::min(i + 1, 4);
      // Setting box 2 gives level 2 and so sets box 3 too; clearing box 2 gives level 3, which
      // leaves just box 3 set.
      setboxes();
      return 0;
    }
  return -1;
}

}  // namespace

// The sign and an offset of 10 carry the occupancy, the last digit the level. Level 2 gives -12,
// -2, 2 and 12 for the choices 1 to 4.
int refrestrictype(int occupancy, int level) {
  switch (occupancy) {
    case 1: return -10 - level;
    case 2: return -level;
    case 3: return level;
    default: return 10 + level;
  }
}

// Reverses refrestrictype: -12 gives occupancy 1 and level 2. Numbers it does not produce still
// end in range: 0 and 10 give occupancy 3 with level 1, and a last digit above 4 counts as 4.
void refrestricchoice(int type, int& occupancy, int& level) {
  occupancy = type < -10 ? 1 : type < 0 ? 2 : type <= 10 ? 3 : 4;
  level = std::clamp(std::abs(type) % 10, 1, 4);
}

void refrestric() {
  defaults();
  reflistdialog({"restric", 13, make, defaults, refresh, own, refrestricreadcommand, refrestricwritecommand});
}

// The type stands between the first atom and the others, so the list is joined again around it:
// "restric C1 11 C2 C3" gives "C1 C2 C3" with level 1 and occupancy 4. A return before the type is
// decoded leaves the state unchanged.
void refrestricreadcommand(const std::string& command, int& ich) {
  int k = 0;
  if (!listcommandhead(command, "restric", k, ich, 61)) return;
  std::string first, word;
  if (!refnextword(command, k, first, 0, ich)) return;
  kus(command, k, word);
  word = std::string(usedpart(word));
  int kw = 0, type = 0;
  if (word.empty() || !refwordint(word, kw, type)) {
    listreaderror("incorrect integer " + refquoted(word, 61), ich);
    return;
  }
  refrestricchoice(type, rq.RestricOccupancy, rq.RestricLevel);
  std::string atoms = first;
  if (k < static_cast<int>(command.size())) atoms += " " + command.substr(static_cast<std::size_t>(k));
  const std::string message = refcheckatomlist(atoms);
  // Stored before the message is looked at, so the atoms are kept in the state even when the list
  // is refused.
  rq.RestricAtoms = tofield(usedpart(atoms), 256);
  if (!message.empty()) listreaderror(message, ich);
}

// Takes the first atom off the list and puts the type behind it, the order the reader expects. If
// the atom field is not accepted, command is left as it was.
void refrestricwritecommand(std::string& command, int& ich) {
  ich = 0;
  std::string atoms;
  if (!refatomlistfield(rq.RestricEdwAtoms, atoms, ich)) return;
  rq.RestricAtoms = tofield(usedpart(atoms), 256);
  int k = 0;
  std::string first;
  kus(atoms, k, first);
  std::string rest = k < static_cast<int>(atoms.size()) ? std::string(usedpart(atoms.substr(static_cast<std::size_t>(k)))) : "";
  command = "restric " + std::string(usedpart(first)) + " " + refshortint(refrestrictype(rq.RestricOccupancy, rq.RestricLevel));
  // With a single atom nothing follows the type, and no blank is left at the end.
  if (!rest.empty()) command += " " + rest;
}

}  // namespace vorn
