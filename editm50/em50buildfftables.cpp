/*
 * Fills the form factor tables of the atom types in the current phase. em50buildfftables chooses
 * the kind of source from FFType, reads the values for each type and stores them directly or on
 * the equidistant grid. With the multipole model it also fills separate core and valence tables,
 * through clementi or one of two special hydrogen models. If wave functions are lacking,
 * em50cvfwarning tells the user which part to add.
 */
#include "editm50/em50buildfftables.h"

#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/const.h"
#include "crystal/params.h"
#include "crystal/maths/slater.h"
#include "crystal/scattering/wavefunctions.h"
#include "editm50/tablefftoequidistant.h"
#include "platform/blocks/baskeys.h"
#include "platform/window/drawing.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr float Bohr = 0.52918f;  // A

// Core and valence of a type from its orbital populations. false when the wave-function
// file cannot be opened for a core orbital (the multipole tables of the remaining types are
// then left alone).
bool clementi(int i, int p, const std::string& sym) {
  // Cleared before the loop, because the shells of all l values work on the same two arrays.
  for (int j = 1; j <= FFPoints; ++j) atomy.FFCore(j, i, p) = atomy.FFVal(j, i, p) = 0.f;
  float valence = 0.f;
  for (int l = 0; l <= 5; ++l) {
    const ShellPopulations shell = shellpopulations(l, i, p);
    valence += shell.valsum;
    int ierr = 0;
    if (shell.coresum > 0.f) {
      readwavef(sym, shell.letter, shell.core, &atomy.FFCore(1, i, p), 0, ierr);
      // Error 1 from a core orbital ends the work for later types too, as the caller then drops
      // its multipole flag.
      if (ierr == 1) return false;
    }
    if (ierr == 0 && shell.valsum > 0.f) readwavef(sym, shell.letter, shell.val, &atomy.FFVal(1, i, p), 0, ierr);
    // Other failures, and any failure of a valence orbital, concern this type alone: its valence
    // table is zeroed, and FFBasic keeps the values from the atom data.
    if (ierr != 0) {
      em50cvfwarning(sym);
      for (int j = 1; j <= FFPoints; ++j) atomy.FFVal(j, i, p) = 0.f;
      return true;
    }
  }
  for (int j = 1; j <= FFPoints; ++j) {
    // The total has to be summed before the division, which scales the valence table to one
    // electron. A valence of 4 electrons enters FFBasic in full and is then divided by 4; with
    // none, the division by zero is avoided.
    atomy.FFBasic(j, i, p) = atomy.FFVal(j, i, p) + atomy.FFCore(j, i, p);
    if (valence > 0.f) atomy.FFVal(j, i, p) /= valence;
  }
  return true;
}

}  // namespace

int em50cvfwarning(std::string_view sym) {
  // A core record adds 1 and a valence record 10, so one of each gives 11 and no message. A count
  // of 10 means the core is lacking, 1 the valence, 0 both.
  int count = 0;
  if (baskeys.AllowCvf != 0 && file.StructureNameLen > 0) {
    const std::string name = std::string(usedpart(file.StructureName)) + ".cvf";
    if (existfile(name)) {
      const int unit = nextlogicnumber();
      openfile(unit, name, "formatted", "old");
      if (units.ErrFlag == 0) {
        std::string line;
        while (unitreadrecord(unit, line) == UnitOk) {
          mala(line);
          int k = 0;
          std::string first, second;
          kus(line, k, first);
          if (!eqigcase(first, sym)) continue;
          kus(line, k, second);
          if (second == "core")
            count += 1;
          else if (second == "valence")
            count += 10;
        }
        closeifopened(unit);
      } else {
        // A file that cannot be opened counts as one without records, and its error must not reach
        // the caller.
        units.ErrFlag = 0;
      }
    }
  }
  if (count != 11) {
    const std::string what = count == 0    ? "core and valence form factors"
                             : count == 10 ? "core form factor"
                                           : "valence form factor";
    fechybne(-1.f, -1.f,
             "the Clementi form factor for \"" + std::string(sym) + "\" is not on the file",
             "Please add " + what.substr(0, 69) + " to \"cvf\" file", 0, 3);
  }
  return count;
}

void em50buildfftables() {
  const char* key = nullptr;
  int count = 0;
  if (atomy.FFType > 0 || atomy.FFType == -62 || atomy.FFType == -56) {
    key = "Xray_form_factor_in_steps";
    count = FFStepPoints;
  } else if (atomy.FFType == -9) {
    key = "Xray_form_factor_analytical";
    count = 9;
  }
  if (key == nullptr) return;  // a kind of table with no source in the atom data
  const int p = metrics.KPhase;
  bool multipole = true;
  for (int i = 1; i <= atomy.NAtFormula; ++i) {
    const std::string name(usedpart(atomy.AtTypeFull(i, p)));
    const std::string sym(usedpart(atomy.AtTypeName(i, p)));
    float values[FFStepPoints];
    int ierr = 0;
    realafromatomfile(name, key, values, count, ierr);
    // One unreadable type ends the whole build, and the types after it keep the tables they had.
    if (ierr != 0) {
      feflush();
      return;
    }
    if (atomy.FFType <= 0) {
      // The 9 analytical values go to places 2..10 and leave place 1 as it was; stepped values
      // start at place 1.
      const int first = atomy.FFType == -9 ? 2 : 1;
      for (int j = 0; j < count; ++j) atomy.FFBasic(first + j, i, p) = values[j];
    } else {
      tablefftoequidistant(values, &atomy.FFBasic(1, i, p), name);
    }
    if (baskeys.MultipoleModel == 0 || !multipole) continue;
    atomy.FFType = FFPoints;
    const bool hydrogen = eqigcase(sym, "H");
    // For hydrogen the first valence population doubles as a switch: -1 chooses the tabulated
    // curve, -2 a Slater function, and other values go the ordinary way through clementi.
    const float pop1 = atomy.PopVal(1, i, p);
    if (hydrogen && pop1 == -1.f) {
      // SDS: the tabulated form factor of hydrogen, on the hydrogen grid.
      float steps[FFStepPoints];
      realafromatomfile(sym, "Xray_form_factor_in_steps", steps, FFStepPoints, ierr);
      if (ierr == 0) tablefftoequidistant(steps, &atomy.FFVal(1, i, p), "H");
    } else if (hydrogen && pop1 == -2.f) {
      // Dividing by the Bohr radius turns the exponent from inverse bohr into inverse angstroms,
      // to match s.
      const float zeta = atomy.SlaterValZeta(i, p) / Bohr;
      for (int j = 1; j <= FFPoints; ++j) {
        float dz = 0.f, ds = 0.f;
        int serr = 0;
        // The grid starts at 0 and steps by 0.05, so j = 21 is s = 1.
        const float s = 0.05f * static_cast<float>(j - 1);
        atomy.FFVal(j, i, p) =
            slaterfb(atomy.SlaterValN(i, p), 0, s, zeta, dz, ds, serr) / konst.FourPi;
      }
    } else if (!clementi(i, p, sym)) {
      multipole = false;
    }
  }
}

}  // namespace vorn
