/*
 * Lets the user pick a picture's format and file name and leaves both in commhc. While the dialog
 * runs, commhc.HardCopy is the plain format number, and a change of format adapts the name in the
 * edit window as far as the user has not made it his own. After the loop the same word becomes the
 * result: 0 for a cancelled dialog, 100 added for all pictures, and a shift by one for the higher
 * formats when all formats were offered. The window and the check boxes must therefore be read
 * before the dialog is removed, and the shift comes last.
 */
#include "toolkit/output/fesavepicture.h"

#include <algorithm>
#include <vector>

#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

std::string extension(int k) { return std::string(usedpart(commhc.HcExtension(k))); }

// How the typed name stands to the current format.
enum class Name { FollowsFormat, ProperExtension, OwnName };

// Sorts the typed name by its ending first, then by the proposal. If the format's extension were
// ".bmp", "x.bmp" would be ProperExtension, "x" OwnName, and the name pictureproposal gives at
// this moment FollowsFormat.
Name classify(const std::string& name, int format) {
  std::string ext = extension(format);
  if (name.size() < ext.size() || !eqigcase(name.substr(name.size() - ext.size()), ext)) return Name::OwnName;
  if (eqigcase(name, pictureproposal(format))) return Name::FollowsFormat;
  return Name::ProperExtension;
}

// The part before the first dot of the file's own name: a dot in a directory above it does
// not count.
std::string withoutextension(const std::string& name) {
  // "run.1/pic.a.b" gives "run.1/pic", and "run.1/pic" comes back unchanged.
  std::size_t slash = name.find_last_of('/');
  std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.find('.', from);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string pictureproposal(int k) {
  std::string base = structurebase();
  // With base "abc" and the files numbered 0 and 1 present for this extension, the result is
  // number 2. Each extension is counted for itself.
  for (int n = 0; n <= 99; ++n) {
    std::string name = base + std::to_string(n) + extension(k);
    if (!existfile(name)) return name;
  }
  return "";
}

void fesavepicture(std::string_view title, int nformats) { fesavepicturesub(0, title, nformats); }

void fesavepicturesub(int id, std::string_view title, int nformats) {
  if (id == 0) id = nextquestid();
  if (id == 0) {
    femsgout(-1.f, -1.f, "FeSavePicture: neni volne id");
    return;
  }
  const bool choiceOfAll = nformats == 0;
  const int n = choiceOfAll ? NHcFormats : std::min(nformats, NHcFormats);
  const std::string what(usedpart(title));
  // Format 1 is the preselection; the loop making the check boxes and the first proposed name both
  // rely on it being set here.
  commhc.HardCopy = 1;
  fequestcreate(id, -1.f, -1.f, 180.f, 0, n + 1, " ", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 45.f, 1, "%File name", "L", 90.f, defsize.EdwYd, 0);
  const int nameWindow = edw.EdwLastMade;
  fequestbuttonmake(id, 140.f, 1, 35.f, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;
  fequestbuttonopen(browse, 1);
  // Element 0 stays unused, so format[k] is the check box of format k.
  std::vector<int> format(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) {
    fequestcrwmake(id, 95.f, k + 1, 167.f, k + 1, usedpart(commhc.HcLabel(k)), "L", defsize.CrwXd, defsize.CrwYd,
                   1, 1);
    format[static_cast<std::size_t>(k)] = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, k == commhc.HardCopy);
  }
  int thisOne = 0, all = 0;
  if (choiceOfAll) {
    const float xl = 5.f + defsize.CrwXd + 3.f;
    fequestcrwmake(id, xl, 2, 5.f, 2, "Save %this " + what, "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    thisOne = cross.CrwLastMade;
    fequestcrwopen(thisOne, true);
    fequestcrwmake(id, xl, 7, 5.f, 7, "Save %all " + what + "s", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
    all = cross.CrwLastMade;
    fequestcrwopen(all, false);
  } else {
    fequestlabelmake(id, 5.f, 2, "Save this " + what, "L");
  }
  fequeststringedwopen(nameWindow, pictureproposal(commhc.HardCopy));
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Name and kind are taken before the event is acted on: the name must be judged against the
    // old format, and HardCopy may change below.
    std::string name(usedpart(edwstringquest(nameWindow)));
    const Name kind = classify(name, commhc.HardCopy);
    const int checkType = event.CheckType, checkNumber = event.CheckNumber;
    if (checkType == kEventButton || checkType == kEventCheckBox) {
      // Handled here: the loop must not take the event again when it goes on.
      event.EventType = kEventNone;
      event.EventNumber = 0;
    }
    if (checkType == kEventButton && checkNumber == browse) {
      std::string chosen = name;
      int fich = 0;
      fefilemanager("Select output file", chosen, "*" + extension(commhc.HardCopy), 0, 1, fich);
      // Only the name is taken over; the chosen format stays even if the file picked has another
      // extension.
      if (fich == 0) fequeststringedwopen(nameWindow, usedpart(chosen));
      fequestbuttonoff(browse);
      continue;
    }
    if (checkType == kEventCheckBox) {
      const int c = checkNumber;
      auto chosen = std::find(format.begin() + 1, format.end(), c);
      if (chosen != format.end()) {
        const int k = static_cast<int>(chosen - format.begin());
        // Pressing the current format again must not touch the name.
        if (k == commhc.HardCopy) continue;
        commhc.HardCopy = k;
        // An untouched proposal is replaced by the new format's proposal, a name with the old
        // extension gets the new one, and a name of the user's own is left as typed.
        if (kind == Name::FollowsFormat) fequeststringedwopen(nameWindow, pictureproposal(k));
        else if (kind == Name::ProperExtension)
          fequeststringedwopen(nameWindow, withoutextension(name) + extension(k));
        continue;
      }
      // all stays 0 when the choice is not offered, hence the second test. Formats 1 to 5 are
      // closed for all pictures; if one of them was current, format 6 takes over and its proposal
      // replaces whatever name was in the window.
      if (c == all && all > 0) {
        for (int k = 1; k <= 5; ++k) fequestcrwclose(format[static_cast<std::size_t>(k)]);
        if (commhc.HardCopy < 6) {
          commhc.HardCopy = 6;
          fequestcrwon(format[6]);
          fequeststringedwopen(nameWindow, pictureproposal(6));
        }
        continue;
      }
      if (c == thisOne && thisOne > 0) {
        for (int k = 1; k <= 5; ++k)
          if (crwstatequest(format[static_cast<std::size_t>(k)]) == 4)
            fequestcrwopen(format[static_cast<std::size_t>(k)], false);
        continue;
      }
    }
    nebylosetren();
  }
  if (ich == 0) {
    commhc.HcFileName = tofield(usedpart(edwstringquest(nameWindow)), 256);
    if (choiceOfAll && crwlogicquest(all)) commhc.HardCopy += 100;
  } else {
    commhc.HardCopy = 0;
  }
  fequestremove(id);
  // With all formats offered, 6 becomes 7 and 106 becomes 107, while 1 to 5 and the 0 of a
  // cancelled dialog stay. HcExtension and HcLabel are indexed with the unshifted number, so this
  // cannot move up.
  if (choiceOfAll && commhc.HardCopy > 5) ++commhc.HardCopy;
}

}  // namespace vorn
