/*
 * Takes a menu command as three numbers, kind, line and subline, and calls the routine behind it.
 * Many routines are components reached through slots; where a slot is tested here, an empty one
 * leads to notbuilt instead of a call. Run lines first pass runguard, which checks the basic data,
 * and several of them then hand their summary fragment to mergesummary. The boolean result travels
 * back to the main loop and says whether the after-command work follows.
 */
#include "main/dispatch.h"

#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/model/phaseswitch.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/records/updatesummary.h"
#include "main/componentslots.h"
#include "main/createnewphase.h"
#include "main/crlmakesimstr.h"
#include "main/feview.h"
#include "main/goto3d.h"
#include "main/gotosubgroup.h"
#include "main/framestate.h"
#include "main/originshift.h"
#include "main/question.h"
#include "main/quit.h"
#include "main/recoverfiles.h"
#include "main/specialities.h"
#include "main/structurecommands.h"
#include "main/trsuper.h"
#include "main/viewerprep.h"
#include "platform/blocks/baskeys.h"
#include "main/importputback.h"
#include "platform/files/existfile.h"
#include "platform/files/fereadonly.h"
#include "platform/files/structurenames.h"
#include "platform/session/fesystem.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/settings/fepreferences.h"
#include "toolkit/settings/fesettings.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// The result is false for a cancelled export, an import that did not run, the structure commands
// and the exit; other lines give true.
bool filecommand(int menu, int item) {
  switch (menu) {
    case 1: feshell(); return true;
    case 2: {
      // The object is made before the import and end() is called after it, whichever reader ran. A
      // new return between the two would skip that call.
      ImportPutBack back;
      if (item == 1) runslot(componentslots.zshelxe, 0, "zshelxe");
      else if (item == 2) runslot(componentslots.readcif, 0, "readcif");
      else if (item == 3) runslot(componentslots.zkovrex, "zkovrex");
      else if (item == 4) runslot(componentslots.zxd, "zxd");
      back.end();
      return true;
    }
    case 3:
      if (item == 1) {
        // A blank field for trm4050 to fill; a nonzero ich gives the export up. Without an .m50,
        // which ExistM(3) reports, the structure's own name is used.
        std::string name(256, ' ');
        if (units.ExistM(3) != 0) {
          int ich = 0;
          trm4050(5, name, " ", ich);
          if (ich != 0) return false;
        } else {
          name = tofield(structurebase(), 256);
        }
        if (units.ExistM(4) != 0 || units.ExistM(7) != 0) {
          if (componentslots.drexport != nullptr) componentslots.drexport(-1, name);
          else notbuilt("drexport");
        }
      } else if (item == 2) {
        runslot(componentslots.makefinalcif, "makefinalcif");
      } else if (item == 3) {
        callrefine(1);
        deletefile(structurebase() + ".ref");
        deletefile(structurebase() + ".s40");
        int ich = 0;
        graphicoutput(-8, structurebase(), 0, ich);
      }
      return true;
    case 4: structurecommand(item); return false;
    case 5:
      if (item == 1) {
        ImportPutBack back;
        const bool ran = importchoice();
        // This must stay ahead of the test of ran, so that an import that did not run is closed
        // too.
        back.end();
        if (!ran) return false;
      } else if (item == 2) runslot(componentslots.crlexclrefl, "crlexclrefl");
      else if (item == 3) {
        // The test reports through flag. If the component is absent, flag stays 0 and no question
        // follows.
        int flag = 0;
        if (componentslots.drsgtest != nullptr) componentslots.drsgtest(flag);
        else notbuilt("drsgtest");
        if (flag != 0) {
          // M50Lack is 0 for complete basic data. Values up to 100 are enough to offer the
          // reflection file here, while runguard stops Refine above 10; beyond 100, or with no
          // .m50, the basic data are offered for editing.
          if (units.M50Lack <= 100 && units.ExistM(3) != 0) {
            if (askyesno({}, "Do you want to create refinement reflection file (m91)?", true)) callexportm91();
          } else if (askyesno({}, "Do you want to create or complete basic data file (m50)?", true)) {
            calleditm50();
          }
        }
      } else if (item == 4) {
        rewritetitle("ExportM91");
        callexportm91();
      }
      return true;
    case 6: exitvorn(); return false;
  }
  return true;
}

bool editviewcommand(int menu) {
  static const char* const ext[] = {"", "", ".m40", ".m41", ".m50", ".m91", ".ref", ".fou",
                                    ".dis", ".rre", ".cp", ".inb"};
  if (menu == 1) {
    // One file after another until the file manager is left without a name.
    for (;;) {
      // The name is blanked on each turn; otherwise leaving the file manager would look like
      // choosing the previous file again.
      std::string name(256, ' ');
      int ich = 0;
      fefilemanager("Select file to be edited", name, "*.*", 0, 1, ich);
      if (usedpart(name).empty() || ich > 0) return false;
      // The message does not end the turn: feedit is called for a read-only file as well.
      if (fereadonly(usedpart(name)))
        fechybne(-1.f, -1.f, "permission denied, you cannot edit", "the selected file - view mode activated", 0, 2);
      feedit(usedpart(name), 0);
    }
  }
  if (menu < 2 || menu > 11) return true;
  std::string e = ext[menu];
  if (menu == 5 && baskeys.PowderData != 0) e = ".m92";
  if (menu <= 5) feedit(structurebase() + e, 0);
  else feview(structurebase() + e);
  return true;
}

bool runcommand(int menu, int item) {
  for (;;) {
    if (!runguard(menu)) return false;
    newpg(1);
    static const char* const titles[] = {"", "Datred", "Editm50", "Editm40", "Refine", "Fourier",
                                         "Contour", "Dist", "Rivavo"};
    if (menu >= 1 && menu <= 8) rewritetitle(titles[menu]);
    switch (menu) {
      case 1: runslot(componentslots.datred, "datred"); mergesummary("datred"); return true;
      case 2: calleditm50(); return true;
      case 3: calleditm40(); return true;
      case 4: callrefine(0); mergesummary("refine"); return true;
      case 5: runfourier(); mergesummary("fourier"); return true;
      case 6: runslot(componentslots.contour, "contour"); return true;
      case 7: calldist(); mergesummary("dist"); return true;
      case 8: callrivavo(); return true;
      case 9: {
        // setcommands gets a copy of the subline and may change it, so the test below uses the
        // value after the call.
        int it = item;
        bool again = setcommands(it);
        if (again && it >= 1 && it <= 3) {
          // Maps the three command sets to their Run lines: 1 to Refine (4), 2 to Fourier (5), 3
          // to Dist (7).
          static const int next[] = {0, 4, 5, 7};
          menu = next[it];
          item = 0;
          continue;
        }
        return true;
      }
      case 10: runsir(1); return true;
      case 11: runsir(2); return true;
    }
    return true;
  }
}

// The reciprocal-space viewer needs reduced reflections (with their data-reduction data) or
// calculated structure factors.
void reciprocalviewer() {
  // Reduced reflections take precedence when .m80 exists too, and only they need iom94 before the
  // viewer starts.
  if (existfile(structurebase() + ".m94") && existfile(structurebase() + ".m95")) {
    iom94(0);
    runslot(componentslots.simulace, "simulace");
  } else if (existfile(structurebase() + ".m80")) {
    runslot(componentslots.simulace, "simulace");
  } else {
    fechybne(-1.f, -1.f, "the reflection file m95 doesn't exist", "", 0, 2);
  }
}

// The result is always true, so even a cancelled tool or an unknown line is followed by the
// after-command work.
bool toolscommand(int menu, int item) {
  switch (menu) {
    case 1: recoverfiles(); break;
    case 2: {
      // Indexed by the subline. The null places belong to sublines without a direct routine, so
      // the range test must keep them from being called.
      void (*const f[])() = {nullptr, nullptr, nullptr, originshift, gotosubgroup, trsuper, goto3d};
      if (item == 1) runslot(componentslots.celltr, "celltr");
      else if (item == 2) runslot(componentslots.drchngmodvec, "drchngmodvec");
      else if (item >= 3 && item <= 6) f[item]();
      break;
    }
    case 3: {
      // Place 4 is null because that subline runs a component; its test has to come before the
      // range test, which would let 4 through.
      void (*const f[])() = {nullptr, transtls, maketables, callgraphmapa, nullptr, crlmakesimstr};
      if (item == 4) runslot(componentslots.pwdsimulation, "pwdsimulation");
      else if (item >= 1 && item <= 5) f[item]();
      break;
    }
    case 4:
      if (item == 1) runslot(componentslots.pwdprf, 0, "pwdprf");
      else if (item == 2) {
        if (commen.ICommen > 0) {
          // Le Bail works on the supercell symmetry of the basic phase.
          iom50(0, 0);
          restorephase(metrics.KPhaseBasic);
          comsym(metrics.KPhase, 0);
        }
        runslot(componentslots.pwdlebail, 0, "pwdlebail");
        // The viewer is offered only after a run without error.
        if (units.ErrFlag == 0 && askyesno({}, "Do you want to start \"Profile viewer\"?", false))
          runslot(componentslots.pwdprf, 0, "pwdprf");
      } else if (item == 3) runslot(componentslots.pwdsavebackground, "pwdsavebackground");
      else if (item == 4) runslot(componentslots.pwdresetpowderpar, "pwdresetpowderpar");
      break;
    case 5:
      if (item == 1) createnewphase();
      else if (item == 2) deletephase();
      else if (item == 3) {
        std::vector<std::string> names;
        // The names go in phase order, so the menu result is the phase number. With no phases the
        // menu is not opened and k is 0.
        for (int p = 1; p <= metrics.NPhase; ++p) names.emplace_back(usedpart(metrics.PhaseName(p)));
        const int k = names.empty() ? 0 : femenu(-1.f, -1.f, names, 1, metrics.NPhase, 1, 0, 8);
        if (k >= 1) {
          restorephase(k);
          // KPhaseBasic is changed along with the current phase, because the Le Bail branch above
          // goes back to it.
          metrics.KPhaseBasic = k;
        }
      }
      break;
    case 6:
      if (item == 1) runslot(componentslots.tpcriticalpoints, "tpcriticalpoints");
      else if (item == 2) runslot(componentslots.tpintegration, "tpintegration");
      break;
    case 7: viewerprep(); break;
    case 8: reciprocalviewer(); break;
    case 9: runmemexport(); break;
    case 10: fepreferences(); break;
    case 11: fesettings(); break;
    case 12: aboutvorn(); break;
    case 13: specialities(item); break;
  }
  return true;
}

}  // namespace

// The label must match the file name of the fragment: "refine" looks for the structure name
// followed by _refine.tmp. A missing fragment is passed over without a message.
void mergesummary(const char* label) {
  if (units.ErrFlag != 0 || units.StructureLocked != 0) return;
  if (existfile(structurebase() + "_" + label + ".tmp")) updatesummary(label);
}

bool runguard(int line) {
  const bool needm50 = line >= 3 && line != 10;
  const bool needfull = line == 3 || (line >= 6 && line <= 11);
  if (needm50 && units.ExistM(3) == 0) {
    fechybne(-1.f, -1.f, "the M50 file doesn't exist",
             structurebase().empty() ? std::string("no structure is open") : "no " + fileplace(structurebase() + ".m50"),
             0, 2);
    return false;
  }
  bool refused = needfull && units.M50Lack != 0;
  // Refine needs the basic data apart from the atom types, and those too once atoms exist.
  if (line == 4) refused = units.M50Lack > 10 || (units.M50Lack > 0 && cm4.NAtAll > 0);
  if (refused) {
    fechybne(-1.f, -1.f, "the M50 file doesn't contain full information", "to run this program", 0, 2);
    return false;
  }
  return true;
}

void aboutvorn() {
  const char* lines[] = {nullptr, "", "Crystal-structure analysis from diffraction data:",
                         "single crystal and powder, modulated and composite structures,",
                         "refinement, Fourier maps, distances and contours.", "",
                         "Written in C++20."};
  infow.NInfo = 7;
  infow.TextInfo(1) = tofield(framestate.VersionText, 75);
  for (int i = 2; i <= 7; ++i) infow.TextInfo(i) = tofield(lines[i - 1], 75);
  feinfoout(-1.f, -1.f, "Vorn2000");
}

bool dispatch(int kind, int menu, int item) {
  // Blanked before each command, so no name from the previous one remains.
  framestate.RunningName = std::string(20, ' ');
  switch (kind) {
    case 1: return filecommand(menu, item);
    case 2: return editviewcommand(menu);
    case 3: return runcommand(menu, item);
    case 4: callem40editparameters(menu, item); return true;
    case 5: return toolscommand(menu, item);
  }
  // An unknown kind runs nothing and asks for no after-command work.
  return false;
}

}  // namespace vorn
