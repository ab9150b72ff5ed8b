/*
 * Reads manual background points into the shared profile block, from a unit opened by the caller
 * or from a file chosen in a dialog. In the dialog's path the stored profile is loaded first, its
 * background points are replaced and the whole is written back, so an error on the way ends before
 * the file is touched.
 */
#include "powder/pwdimportmanbackg.h"

#include <string>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "powder/pwdfiledialog.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// The order matches the box labels and the 1-based format: 1 is GSAS with .gbg, 2 the free format
// with .dat.
constexpr const char* Extension[2] = {".gbg", ".dat"};

// The dialog; the chosen file and whether it is GSAS, or false after Esc.
bool choosefile(std::string& name, bool& gsas) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 320.f, 0, 3, "Specify input background file", 1, colors.ColorLightGray, 0, 0);
  int namewindow = 0, browse = 0;
  pwdfilenamerow(id, namewindow, browse);
  int radio[2] = {};
  const char* labels[2] = {"%GSAS", "Fr%ee format"};
  for (int f = 0; f < 2; ++f) {
    fequestcrwmake(id, 5.f + defsize.CrwXd + 5.f, 2 + f, 5.f, 2 + f, labels[f], "L", defsize.CrwXd, defsize.CrwYd,
                   1, 1);
    radio[f] = cross.CrwLastMade;
    fequestcrwopen(radio[f], f == 0);
  }
  int format = 1;
  const std::string proposal = structurebase();
  fequeststringedwopen(namewindow, proposal + Extension[0]);
  const int ich = pwdfiledialogloop(id, namewindow, browse, radio, 2, Extension, proposal.c_str(), format);
  if (ich == 0) name = std::string(usedpart(edwstringquest(namewindow)));
  fequestremove(id);
  gsas = format == 1;
  return ich == 0;
}

}  // namespace

ManBckgRead pwdreadmanbackg(int unit, bool gsas, bool blankiserror) {
  std::string line;
  int rc = UnitOk;
  while ((rc = unitreadrecord(unit, line)) == UnitOk) {
    if (line.size() > 80) line.resize(80);
    // With blankiserror a blank line is not skipped but goes on to the number reading below, which
    // then finds nothing to read.
    if (idel(line) == 0 && !blankiserror) continue;
    int k = 0, ich = 0;
    std::string word;
    // Taking the first word moves k past it, so the numbers are read from there: "1 10.5 230"
    // gives x = 10.5 and 230.
    if (gsas) kus(line, k, word);
    float x[2] = {0.f, 0.f};
    sttoreal(line, k, x, 2, false, ich);
    if (ich != 0) {
      fereaderror(unit);
      return ManBckgRead::Failed;
    }
    // Tested before the count goes up, so the arrays are never written past MaxManBckg and the
    // points stored so far remain.
    if (pwdc.NManBckg >= MaxManBckg) {
      fechybne(-1.f, -1.f, "the number of manual background points exceeds the limit", "", 0, 2);
      return ManBckgRead::TooMany;
    }
    ++pwdc.NManBckg;
    pwdc.ManBckgX(pwdc.NManBckg) = x[0];
    pwdc.ManBckgY(pwdc.NManBckg) = x[1];
  }
  // The loop ends on any code but UnitOk; only the end of the file counts as a complete reading.
  if (rc != UnitEnd) {
    fereaderror(unit);
    return ManBckgRead::Failed;
  }
  return ManBckgRead::Done;
}

void pwdimportmanbackg() {
  std::string name;
  bool gsas = true;
  if (!choosefile(name, gsas)) return;
  // The profile has to be in memory because pwdm92zapis writes it out again together with the new
  // points.
  pwdm92nacti();
  if (units.ErrFlag != 0) return;
  // The file keeps the counts as measured, also inside the excluded regions.
  for (int i = 1; i <= pwdp.NPnts; ++i)
    if (pwdinskipregion(pwdp.DegPwd(i))) pwdp.YoPwd(i) = -pwdp.YoPwd(i);
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return;
  // Cleared only once the file is open; the reader appends, so without this the new points would
  // follow the old ones.
  pwdc.NManBckg = 0;
  const ManBckgRead r = pwdreadmanbackg(unit, gsas, false);
  unitclose(unit);
  // Too many points also ends here, before writing, so a shortened background never reaches the
  // file.
  if (r != ManBckgRead::Done) {
    units.ErrFlag = 1;
    return;
  }
  pwdm92zapis();
}

}  // namespace vorn
