/*
 * Runs the main menu of the model editor and connects its commands to the rest of the program. The
 * menu loop enables the items that suit the current phase, runs the chosen one and, when it
 * reports ich 0, saves the phase and records an undo step. Labels, enabled states and the cases of
 * runitem are tied together only by position. The undo count and the molecule names are shared
 * with the commands through zakl.
 */
#include "editm40/editm40.h"

#include <string>
#include <vector>

#include "crystal/atoms/atomnames.h"
#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/records/atsave.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/modulation/defortho.h"
#include "editm40/parameters/em40editparameters.h"
#include "editm40/hydrogens/em40newath.h"
#include "editm40/modulation/em40ortho.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "editm40/records/em40steps.h"
#include "editm40/modulation/em40switchbetau.h"
#include "editm40/transform/em40tr.h"
#include "editm40/atoms/mergat.h"
#include "editm40/atoms/newat.h"
#include "editm40/atoms/newmol.h"
#include "editm40/records/setmolname.h"
#include "editm40/trma.h"
#include "editm40/atoms/zmatm.h"
#include "editm40/atoms/zmgroup.h"
#include "editm40/atoms/zmki.h"
#include "editm40/modulation/zmtf.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/setkeys.h"
#include "toolkit/questions/femenu.h"

namespace vorn {

Zakl zakl;
Em40c em40c;

void resetzakl() { zakl = Zakl{}; }
void resetem40c() { em40c = Em40c{}; }

namespace {

// Entry n - 1 belongs to menu item n, so inserting a line means changing enabledstates, runitem
// and the limit 19 as well. The text also serves as the description of the recorded step.
const std::vector<std::string> Labels = {
    "Editing of the file m%40",
    "Rename atoms according to chemical t%ypes",
    "%Transformation of atomic positions",
    "%Expansion by symmetry operation(s)",
    "%Merging of symmetry related atoms",
    "%Replacing/inserting atoms",
    "%Adding of hydrogen atoms",
    "%Deleting of atoms",
    "Change AD%P harmonic parameters",
    "Adding or deleting a%nharmonic tensors",
    "Setting or deleting modulation %waves",
    "Setting or deleting of mult%ipoles",
    "Setting of refinement %keys",
    "%Creation of new molecular part",
    "Mo%ve atoms from molecule to atomic part",
    "Transformation of M40 and M%50 to various formats",
    "Ortho%gonalized -> regular waves",
    "De%fine orthogonalization parameters",
    "%Undo/Do command",
};

// A crenel or saw-tooth among the atoms taken into calculations; looked for in (3+1) only.
bool crenelpresent() {
  if (modul.NDim != 4) return false;
  for (int i = 1; i <= cm4.NAtCalc; ++i)
    if (cm4.ModFun(i, 1) != 0 || cm4.ModFun(i, 2) != 0) return true;
  return false;
}

// In a phase with molecules but no independent atoms, any is true and atoms false: most editing
// items stay open, the anharmonic item closes and moving atoms out of a molecule is offered.
std::vector<int> enabledstates() {
  const bool atoms = cm4.NAtIndLen > 0, mols = molecp.NMolecLen > 0, any = atoms || mols;
  const bool crenel = crenelpresent();
  // The entries follow the order of Labels. Items 1, 2, 6 and 16 are open even in an empty phase,
  // and the last needs at least one recorded step.
  const int e[19] = {1, 1, any, any, any, 1, any, any, any, atoms, modul.NDimI > 0 && any,
                     any && baskeys.MultipoleModel != 0, any, any, mols, 1,
                     modul.NDimI == 1 && ortho.NOrtho > 0 && any, modul.NDimI > 0 && crenel, zakl.NUndo >= 1};
  return std::vector<int>(e, e + 19);
}

// ich is cleared first because renaming has no result of its own and so counts as done.
void runitem(int item, int& ich) {
  ich = 0;
  switch (item) {
    case 1: vypis(zakl.NUndo, ich); break;
    // The argument is the last slot to look at: with molecules in the phase it reaches into the
    // molecular part beyond 500.
    case 2: renameatomsaccordingtoatomtype(molecp.NMolecLen > 0 ? 500 + cm4.NAtMol : cm4.NAtInd); break;
    case 3: em40tr(0, ich); break;
    case 4: em40tr(1, ich); break;
    case 5: mergat(0, ich); break;
    case 6: newat(ich); break;
    case 7: em40newath(ich); break;
    case 8: zmdel(ich); break;
    case 9: zmtf(ich); break;
    case 10: zmanh(ich); break;
    case 11: zmvln(ich); break;
    case 12: zmmultgroup(ich); break;
    case 13: zmki(ich); break;
    case 14: newmol(ich); break;
    case 15: zmatm(ich); break;
    // Conversion writes the model out in another format; ich 1 afterwards keeps the loop from
    // saving and recording a step.
    case 16: {
      std::string name(256, ' ');
      if (modul.NDim == 3) trm4050(0, name, std::string(256, ' '), ich);
      else graphicoutput(0, std::string(256, ' '), 0, ich);
      ich = 1;
      break;
    }
    case 17: zmortho(ich); break;
    case 18: defortho(ich); break;
    default: ich = 1; break;
  }
}

}  // namespace

void editm40() {
  prelimeditm40();
  if (units.ErrFlag != 0) return;
  // em40stepsclose is called only after this has succeeded, at the single way out of the loop.
  if (!em40stepsopen()) return;
  for (;;) {
    // Renewed on every round, since the previous command may have added or removed molecules.
    setmolname();
    const std::vector<int> enabled = enabledstates();
    // No line highlighted: without graphics the menu closes at once.
    const int item = femenunewat(-1.f, -1.f, Labels, enabled, 1, 19, 0, 0, 52);
    if (item < 1 || item > 19) break;
    // Undo is handled outside runitem, so that going through the steps does not itself record a
    // new one.
    if (item == 19) {
      em40stepdialog();
      continue;
    }
    int ich = 0;
    runitem(item, ich);
    // A cancelled command goes back to the menu with no saving and no step.
    if (ich != 0) continue;
    savephase();
    // addm40 may leave the count unchanged, so the old value is kept and a description is written
    // only for a step that was really added. After item 8 that is Labels[7].
    const int before = zakl.NUndo;
    addm40(zakl.NUndo);
    if (units.ErrFlag == 0 && zakl.NUndo > before)
      em40putdescription(zakl.NUndo, Labels[static_cast<std::size_t>(item - 1)]);
  }
  em40stepsclose();
}

// Fills the function slots through which other parts of the program reach the editor, so it has to
// run before any of them is called through those slots.
void installem40services() {
  setkeyshooks.switchbetau = em40switchbetau;
  keephooks.em40setnewh = em40setnewh;
  componentslots.zmatm = zmatm;
  componentslots.em40editparameters = em40editparameters;
  componentslots.editm40 = editm40;
  componentslots.zmatmall = zmatmall;
  componentslots.em40settrop = em40settrop;
  componentslots.em40settr = em40settr;
  componentslots.em40transall = em40transall;
  componentslots.em40expandall = em40expandall;
  componentslots.mergat = mergat;
  componentslots.setmolname = setmolname;
  componentslots.molsun = molsun;
}

}  // namespace vorn
