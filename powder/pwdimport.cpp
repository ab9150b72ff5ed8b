/*
 * Imports a measured pattern into the profile file of the current structure, with a dialog in
 * front that supplies name and format. The import backs up the structure's files, reads the
 * pattern into the shared profile blocks, writes it out, settles results left from an older
 * profile and completes the basic files. Success is judged only at the end, from the profile and
 * both basic files together; otherwise the backup is put back and ErrFlag is set.
 */
#include "powder/pwdimport.h"

#include <string>

#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50/setbasic.h"
#include "files/records/structurebackup.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "powder/pwdfiledialog.h"
#include "powder/pwdimportmanbackg.h"
#include "powder/pwdreadpattern.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// A file of length zero counts as absent, so its basic contents are made anew.
bool nonempty(const std::string& name) { return fefilesize(name) > 0; }

// The GSAS manual background beside the pattern: the three characters after the first "."
// of the file's own name become "gbg".
std::string gbgname(std::string_view name) {
  std::string n(usedpart(name));
  // The search for the dot starts behind the last slash, so a dot in a directory name is not
  // taken: "a.b/run.gsa" gives "a.b/run.gbg". Characters beyond the three replaced ones stay:
  // "run.gsas" gives "run.gbgs".
  const std::size_t slash = n.rfind('/');
  const std::size_t dot = n.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos) return "";
  return n.substr(0, dot + 1) + "gbg" + (n.size() > dot + 4 ? n.substr(dot + 4) : "");
}

// False when the background file was named but could not be read (reported).
bool manualbackground(std::string_view pattern) {
  const std::string name = gbgname(pattern);
  // Having no background file, or declining it, is no failure: the import goes on without manual
  // points.
  if (name.empty() || !existfile(name)) return true;
  if (!feyesno(-1.f, -1.f, "Do you want to import the manual background as well?", 1)) return true;
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  // Too many points keeps the first 500 and goes on with the import.
  const ManBckgRead r = pwdreadmanbackg(unit, true, true);
  unitclose(unit);
  // Only Failed stops the import; TooMany passes as success here, unlike in pwdimportmanbackg.
  return r != ManBckgRead::Failed;
}

// Shows header as the one information line above the question and returns the user's answer, true
// for yes.
bool keep(const std::string& header, const std::string& question) {
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield(header, 75);
  return feyesnoheader(-1.f, -1.f, question, 0);
}

// After the new profile was written: the old calculated profile and the old regions.
void oldresults() {
  const std::string prf = structurebase() + ".prf";
  if (existfile(prf) && !keep("The old profile file exists", "Do you want to keep it?")) deletefile(prf);
  if (pwdc.NSkip <= 0) return;
  const bool one = pwdc.NSkip == 1;
  if (keep(one ? "There is excluded region defined for the old profile file"
               : "There are excluded regions defined for the old profile file",
           one ? "Do you want to keep it?" : "Do you want to keep them?"))
    return;
  // Dropping the regions takes both steps: the count is cleared in memory, then iom40 writes it
  // out.
  pwdc.NSkip = 0;
  iom40(1, 0);
}

}  // namespace

void pwdimportfile(std::string_view name, int format) {
  const std::string input(usedpart(name));
  // Noted before anything is written, since these flags later decide which basic files are set up
  // from scratch.
  const bool had40 = nonempty(structurebase() + ".m40"), had41 = nonempty(structurebase() + ".m41");
  // A failed import leaves every file of the structure as it was.
  StructureBackup kept;
  kept.keep(structurebase(), {".m40", ".m41", ".m50", ".m90", ".m91", ".m92", ".m94", ".m95", ".prf"});
  units.ErrFlag = 0;
  const int unit = nextlogicnumber();
  openfile(unit, input, "formatted", "old");
  bool imported = false;
  if (units.ErrFlag == 0) {
    const PatternRead r = pwdreadpattern(unit, format);
    if (r == PatternRead::Abandoned) {
      units.ErrFlag = 1;
      return;
    }
    if (r == PatternRead::Done && pwdp.NPnts == 0) {
      std::string shown;
      fecutname(input, shown, 40, 1);
      fechybne(-1.f, -1.f, "the file \"" + shown + "\" holds no profile points", "", 0, 2);
    } else if (r == PatternRead::Done) {
      // The points must be in memory before the output format is fitted to them, and the format
      // must be set before the profile is written.
      pwdfitformat92();
      // The reader of manual points appends, so points of an earlier profile have to be cleared
      // first. For formats other than 2 the count simply stays 0.
      pwdc.NManBckg = 0;
      if (format != 2 || manualbackground(input)) {
        pwdm92zapis();
        imported = units.ErrFlag == 0;
        // Old results are touched only after the new profile has been written without error.
        if (imported) oldresults();
      }
    }
  }
  closeifopened(unit);
  // The flag follows the file on disk, not the outcome of the import: after a failed import an
  // older non-empty .m92 still gives 1.
  baskeys.PowderData = nonempty(structurebase() + ".m92") ? 1 : 0;
  // An earlier error is already held in imported; clearing the flag lets the basic file's own
  // result be seen in basicwritten.
  units.ErrFlag = 0;
  iom50(1, 0);
  const bool basicwritten = units.ErrFlag == 0;
  // Without .m40 setbasicm40 is called; setbasicm41 has its turn only when .m40 was there and .m41
  // was not.
  if (!had40) setbasicm40(0);
  else if (!had41) setbasicm41();
  units.ErrFlag = 0;
  iom40(1, 0);
  if (imported && basicwritten && units.ErrFlag == 0) return;
  kept.restore();
  units.ErrFlag = 1;
}

void pwdimport() {
  int id = nextquestid();
  const float width = 320.f;
  fequestcreate(id, -1.f, -1.f, width, 0, 8, "Specify input reflection file", 1, colors.ColorLightGray, 0, 0);
  int namewindow = 0, browse = 0;
  const float xe = pwdfilenamerow(id, namewindow, browse);
  fequestedwmake(id, 5.f, 2, xe, 2, "S%cale", "L", 50.f, defsize.EdwYd, 0);
  const int scalewindow = edw.EdwLastMade;
  fequestintedwopen(scalewindow, 1, false);
  // Slot 0 stays unused so that radio[f] belongs to format f; the loop counts from 0 and therefore
  // gets radio + 1.
  int radio[PwdNFormats + 1] = {};
  for (int f = 1; f <= PwdNFormats; ++f) {
    const float xb = 5.f + static_cast<float>((f - 1) / 6) * 150.f;
    const int line = 3 + (f - 1) % 6;
    fequestcrwmake(id, xb + defsize.CrwXd + 5.f, line, xb, line, PwdFormatLabel[f - 1], "L", defsize.CrwXd,
                   defsize.CrwYd, 1, 1);
    radio[f] = cross.CrwLastMade;
    fequestcrwopen(radio[f], f == 1);
  }
  int format = 1;
  const std::string proposal = structurebase();
  fequeststringedwopen(namewindow, proposal + PwdFormatExtension[0]);
  const int ich =
      pwdfiledialogloop(id, namewindow, browse, radio + 1, PwdNFormats, PwdFormatExtension, proposal.c_str(), format);
  std::string name;
  int scale = 1;
  if (ich == 0) {
    // The windows must be read before fequestremove takes the dialog away.
    name = std::string(usedpart(edwstringquest(namewindow)));
    fequestintfromedw(scalewindow, scale);  // read, but the counts are stored as read
  }
  fequestremove(id);
  if (ich != 0) return;
  pwdimportfile(name, format);
}

}  // namespace vorn
