/*
 * Brings the program from its command line to a state where a structure is open or none is chosen.
 * Options and the choice between window and batch come first, then constants, toolkit hooks and
 * the window, then the temporary folder and the structure itself. The order matters: checks that
 * end a batch run come before inic, and boxes can be shown only after their hooks are installed.
 * The name in the file block is shared throughout, and blanks with length 0 mean that there is no
 * structure.
 */
#include "main/startup.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "main/commandline.h"
#include "main/currentdir.h"
#include "main/framestate.h"
#include "main/modkon.h"
#include "main/question.h"
#include "main/quit.h"
#include "main/snapshotname.h"
#include "main/testdatafiles.h"
#include "platform/blocks/baskeys.h"
#include "platform/window/drawing.h"
#include "platform/session/deletepomfiles.h"
#include "platform/messages/console.h"
#include "platform/files/fechdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/session/getfln.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/window/inic.h"
#include "platform/files/maketmpdir.h"
#include "toolkit/messages/fechybnebox.h"
#include "toolkit/messages/feinfooutbox.h"
#include "toolkit/output/feprinters.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/output/listing.h"
#include "toolkit/files/questionrewritefile.h"
#include "platform/kit/kit.h"
#include "crystal/model/metrics.h"
#include "platform/window/setconstants.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/blocks/worksp.h"
#include "toolkit/files/fezacatek.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// The first structure of the history file that no other run has opened.
void structurefromhistory() {
  const std::string hist(usedpart(worksp.HistoryFile));
  const int unit = nextlogicnumber();
  // Without a history file that can be opened the structure simply stays unset.
  if (hist.empty() || unit <= 0 || unitopen(unit, hist, UnitForm::Formatted, "old") != UnitOk) return;
  std::string dir, name;
  // Records come in pairs, folder then name. Both are read before either is judged, so skipping an
  // entry keeps the pairs in step.
  while (unitreadrecord(unit, dir) == UnitOk && unitreadrecord(unit, name) == UnitOk) {
    if (fechdir(usedpart(dir)) != 0) continue;
    file.StructureName = tofield(name.substr(0, std::min<size_t>(name.size(), 80)), 80);
    file.StructureNameLen = idel(file.StructureName);
    if (file.StructureNameLen > 0 && !structureopened(structurebase())) {
      refreshcurrentdir();
      break;
    }
    // A rejected name is wiped at once, so none is left over when the file ends without a usable
    // entry.
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
  }
  unitclose(unit);
}

// The command file named by "@" on the command line, as given ("" when none).
std::string commandfile(int argc, char** argv) {
  // The first such argument wins: "@run.txt" gives "run.txt".
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '@') return argv[i] + 1;
  return "";
}

// A batch run on a structure without files and with no command that makes one ends at once.
void structureinbatch(const std::string& commands, bool makes) {
  // Goes on when there is a window, no name, a command that makes the structure, or files already
  // present.
  if (!baskeys.BatchMode || file.StructureNameLen == 0 || makes || structureexists(structurebase())) return;
  const std::string folder = std::filesystem::current_path().string();
  consolewrite(" Error - the structure \"" + structurebase() + "\" has no files in " + folder + " (" + structurebase() +
               ".m40, .m50, .m95, ...)");
  consolewrite(std::string("         and ") +
               (commands.empty() ? "no command file is named" : "no command of " + commands + " makes one") +
               ": import it first (File->Import structure from->SHELX or ->CIF)");
  // Plain exit is enough, as this runs before inic and the hooks.
  std::exit(1);
}

}  // namespace

void startup(int argc, char** argv) {
  metrics.NPhase = metrics.KPhase = metrics.KPhaseBasic = 1;
  baskeys.TimeOfFlight = 0;
  // A negative status means carry on; zero or more ends the program with that status.
  if (const int status = commandlineoptions(argc, argv, argc <= 1 && !kitdisplayavailable(), std::cout, std::cerr);
      status >= 0)
    std::exit(status);
  const std::string commands = commandfile(argc, argv);
  const bool makes = !commands.empty() && commandsmakestructure(commands);
  framestate.VersionText = tofield(std::string(15, ' ') + "Version : " + std::string(VersionDate), 80);
  setcommandline(argc, argv);
  getfln();
  // Without a display the run falls back to batch. This must be settled before structureinbatch,
  // which tests the mode.
  if (!baskeys.BatchMode && !kitdisplayavailable()) baskeys.BatchMode = true;
  structureinbatch(commands, makes);
  inic();
  setconstants();
  setmodkon();
  // The toolkit's boxes, questions, printer options and listing copy, and the writers its
  // questions call.
  installlistingcopy();
  installfechybnebox();
  installfeyesno();
  installfeinfoout();
  installfeprinter();
  installcloserequest();
  // The rewrite question calls the writers through these hooks, so the toolkit needs no direct
  // link to them.
  rewritehooks.iom40 = iom40;
  rewritehooks.iom50 = iom50;
  if (baskeys.GraphicsOn) felinetype(1);
  // Set before structurefromhistory reads it.
  worksp.HistoryFile = tofield(std::string(usedpart(worksp.HomeDir)) + "vorn2000.hst", 256);
  framestate.DeveloperLevel = worksp.DelejKontroly;
  refreshcurrentdir();
  // The black main area first, so that the boxes of the checks below stand centred on it.
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  maketmpdir();
  int ich = 0;
  testdatafiles(ich);
  // From here on the window may be open, so the end goes through the quit sequence.
  if (ich != 0) quitsequence(1);
  // The history is used only when no name was given; it passes over structures opened elsewhere,
  // while a name given explicitly leads to a question.
  if (file.StructureNameLen == 0) {
    structurefromhistory();
  } else if (structureopened(structurebase()) &&
             !askyesno({"The structure is probably opened by another user or task."},
                       "Do you want to continue anyhow?", false)) {
    // After No the program goes on without a structure.
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    // The status line drawn with the window named the structure.
    if (baskeys.GraphicsOn) febottominfo(" ");
  }
  fezacatek();
  // Each run needs its own three snapshot names, chosen once maketmpdir has been called.
  snapshotname(units.M40CopyName, "vm40");
  snapshotname(units.M41CopyName, "vm41");
  snapshotname(units.M50CopyName, "vm50");
  deletepomfiles();
  // Recorded only now, when the checks above have settled the name and one is left.
  if (file.StructureNameLen > 0) changeusdfile(structurebase(), "opened", "*");
  framestate.SavedDir = std::string(256, ' ');
  framestate.LockWarned = 0;
}

}  // namespace vorn
