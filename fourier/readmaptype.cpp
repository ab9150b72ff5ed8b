// The dialog "Type of the map": the kind of map, the sharpening ADP of the Patterson kinds and
// the reference file of a general deformation map.
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/nactic.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// One row of the choice list. The rows are shown in table order, and value is what goes into the
// keyword.
struct Kind {
  int value;
  const char* label;
  bool multipole;  // offered only for structures with multipole atoms
};

// Values below 4 are the Patterson kinds, the ones that show the sharpening field. The values are
// not consecutive, so a button's position must be translated through the values list and not used
// as the kind.
const Kind Kinds[] = {
    {1, "F(obs)**2 - %Patterson", false},
    {2, "F(calc)**2 - checking P%atterson", false},
    {3, "F(obs)**2-F(calc)**2 - difference Pa%tterson", false},
    {4, "F(obs) - %Fourier", false},
    {5, "F(calc) - %checking Fourier", false},
    {6, "F(obs)-F(calc) - %difference Fourier", false},
    {7, "d%ynamic multipole deformation map", true},
    {8, "%static multipole deformation map", true},
    {9, "%general deformation map", true},
    {15, "0/1 - s%hape function", false},
};

const char* const SharpText = "will be used to sharpen maps";

}  // namespace

// Runs the dialog and stores its result only when it is left with ich 0. The sharpening field and
// the reference file occupy the same dialog line, so at most one of them is shown at a time.
void readmaptype() {
  const bool multipole = baskeys.MultipoleModel != 0;
  const int sharpslot = cm4.AdpInB != 0 ? FourBiso : FourUiso;
  int id = nextquestid();
  // The line count is the offered kinds plus the separator and the shared field line: 10 + 2 with
  // multipole atoms, 7 + 2 without.
  fequestcreate(id, -1.f, -1.f, 180.f, 0, multipole ? 12 : 9, "Type of the map", 0, colors.ColorLightGray, 0, 0);
  std::vector<int> values;
  int first = 0, line = 0;
  for (const Kind& k : Kinds) {
    if (k.multipole && !multipole) continue;
    ++line;
    fequestcrwmake(id, 5.f + defsize.CrwXd + 3.f, line, 5.f, line, k.label, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    // The buttons are taken to be numbered consecutively, so first + i belongs to values[i].
    // Without multipole atoms first + 6 is kind 15.
    if (first == 0) first = cross.CrwLastMade;
    values.push_back(k.value);
  }
  const int n = static_cast<int>(values.size());
  fequestlinemake(id, ++line);
  ++line;
  const char* const sharplabel = cm4.AdpInB != 0 ? "B(iso)" : "U(iso)";
  const float xs = 5.f + fetxlengthunder(sharplabel) + 5.f;
  fequestedwmake(id, 5.f, line, xs, line, sharplabel, "L", 40.f, defsize.EdwYd, 0);
  const int sharp = edw.EdwLastMade;
  const float xtext = xs + 43.f;
  const float xr = 5.f + fetxlengthunder("Reference m80") + 5.f;
  fequestedwmake(id, 5.f, line, xr, line, "Reference m80", "L", 100.f, defsize.EdwYd, 0);
  const int ref = edw.EdwLastMade;
  fequestbuttonmake(id, xr + 103.f, line, fetxlengthunder("%Browse") + 10.f, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;

  const int type = fourkeyint(FourMaptype);
  for (int i = 0; i < n; ++i) fequestcrwopen(first + i, values[static_cast<std::size_t>(i)] == type);
  // These flags make the four helpers below harmless to repeat. Opening a field again would
  // replace what the user has typed by the stored value, for example on a change from kind 1 to
  // kind 2.
  bool sharpshown = false, refshown = false;
  auto opensharp = [&] {
    if (sharpshown) return;
    fequestrealedwopen(sharp, fourkeyreal(sharpslot), false, false);
    fequestlabelmake(id, xtext, line, SharpText, "L");
    sharpshown = true;
  };
  auto closesharp = [&] {
    if (!sharpshown) return;
    fequestedwclose(sharp);
    // The removal repeats the position and text with which opensharp placed the label, so the two
    // calls must be changed together.
    fequestlabelremove(id, xtext, line, SharpText, "L");
    sharpshown = false;
  };
  auto openref = [&] {
    if (refshown) return;
    fequeststringedwopen(ref, usedpart(klicef.RefM80File));
    fequestbuttonopen(browse, 1);
    refshown = true;
  };
  auto closeref = [&] {
    if (!refshown) return;
    fequestedwclose(ref);
    fequestbuttonclose(browse);
    refshown = false;
  };
  if (type == 9 && multipole)
    openref();
  else if (type < 4)
    opensharp();

  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    if (event.CheckType == kEventCheckBox && c >= first && c < first + n) {
      const int k = values[static_cast<std::size_t>(c - first)];
      if (k < 4) {
        // The field that goes is closed before the other one opens, because both use the same
        // line.
        closeref();
        opensharp();
      } else {
        closesharp();
      }
      if (k == 9 && multipole)
        openref();
      else
        closeref();
      fourhandled();
    } else if (event.CheckType == kEventButton && c == browse) {
      std::string name = tofield(edwstringquest(ref), 256);
      int chosen = 1;
      fefilemanager("Select output file", name, "*.m80", 0, 1, chosen);
      // The field changes only when the file manager reports 0; chosen starts at 1, so otherwise
      // the old name stays.
      if (chosen == 0) fequeststringedwopen(ref, usedpart(name));
      fequestbuttonoff(browse);
      fourfocus(ref);
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // Kind 1 is stored if no button is on, which can happen when the stored kind is a multipole
    // one that was not offered.
    int chosen = 1;
    for (int i = 0; i < n; ++i)
      if (crwlogicquest(first + i)) {
        chosen = values[static_cast<std::size_t>(i)];
        break;
      }
    fourkeyint(FourMaptype) = chosen;
    // A kind without a reference file blanks the stored name, so it is not remembered for a later
    // return to kind 9.
    klicef.RefM80File = refshown ? tofield(edwstringquest(ref), 80) : std::string(80, ' ');
    if (sharpshown)
      fequestrealfromedw(sharp, fourkeyreal(sharpslot));
    else
      fourkeyreal(sharpslot) = nactic.KeyDefault(sharpslot).r;
  }
  fequestremove(id);
}

}  // namespace vorn
