/*
 * Runs the options dialog of the profile viewer and sets its defaults, with profop as the shared
 * state. The items are created once, then filled from profop; they are written back when the
 * dialog ends with ich 0. Changing the input file or asking for defaults acts on profop at once
 * and fills the items again, so entries not yet written back are lost. The colour of the excluded
 * regions depends on both curve colours and must be worked out after these are settled.
 */
#include "powder/pwdprfoptions.h"

#include <string>
#include <vector>

#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/files/structurenames.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/title.h"
#include "platform/blocks/updownc.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int NNames = 13;

// The excluded regions must stand out from both curves.
void exclcolour() {
  Profop& o = profop;
  // Gray serves unless a curve has it: gray with white gives yellow, gray with yellow gives blue.
  o.ExclColour = colors.ColorGray;
  const bool gray = o.ObsColour == colors.ColorGray || o.CalcColour == colors.ColorGray;
  const bool yellow = o.ObsColour == colors.ColorYellow || o.CalcColour == colors.ColorYellow;
  if (gray) o.ExclColour = yellow ? colors.ColorBlue : colors.ColorYellow;
}

// A colour outside the first NNames entries is shown under the first name, and accepting the
// dialog then sets that first colour.
std::string colourname(int colour) {
  for (int i = 1; i <= colors.NColorNames && i <= NNames; ++i)
    if (colors.ColorNumbers(i) == colour) return std::string(usedpart(colors.ColorNames(i)));
  return colors.NColorNames > 0 ? std::string(usedpart(colors.ColorNames(1))) : std::string();
}

// The colour whose 15-character name equals the text exactly; unchanged when none does.
void colourfromname(const std::string& text, int& colour) {
  // Both sides are brought to 15 characters, so trailing blanks do not spoil the comparison.
  const std::string field = tofield(text, 15);
  for (int i = 1; i <= colors.NColorNames && i <= NNames; ++i)
    if (tofield(colors.ColorNames(i), 15) == field) {
      colour = colors.ColorNumbers(i);
      return;
    }
}

// The item numbers of one dialog. Some items are reached by offset from a neighbour (Centered + 1,
// Step + k), so make must create these directly after one another among items of their kind.
struct Items {
  int Title = 0, Defaults = 0;
  int ShowTitle = 0, Centered = 0;  // Centered + 1 is "Right aligned"
  int Labels = 0, MaxCount = 0, Bragg = 0, Diff = 0, Obs = 0, Calc = 0;
  int M92 = 0, Prf = 0;
  int Step = 0;  // the five reals of lines 3 to 7
  int Space = 0;
  int ObsName = 0, CalcName = 0;
  int ObsArrow = 0, CalcArrow = 0;
};

// Creates the items without their values, which open supplies. The number of a new item has to be
// fetched from its LastMade field before the next item of that kind is made.
void make(int id, Items& it) {
  const float w = 235.f, x1 = 5.f, chx = defsize.CheckXd, crx = defsize.CrwXd;
  const float xtitle = x1 + fetxlengthunder("Title:") + 3.f;
  fequestedwmake(id, x1, 1, xtitle, 1, "Title:", "L", 130.f, defsize.EdwYd, 0);
  it.Title = edw.EdwLastMade;
  const float xdef = xtitle + 130.f + 10.f;
  fequestbuttonmake(id, xdef, 1, w - 10.f - xdef, defsize.ButYd, "%Set defaults");
  it.Defaults = but.ButtonLastMade;
  auto check = [&](float x, int line, const char* label, int report) {
    fequestcrwmake(id, x + chx + 3.f, line, x, line, label, "L", chx, defsize.CheckYd, report, 0);
    return cross.CrwLastMade;
  };
  it.ShowTitle = check(x1, 2, "Show title", 0);
  float x = x1 + chx + 3.f + fetxlengthunder("Show title") + 10.f;
  const char* const align[2] = {"Centered", "Right aligned"};
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, x + crx + 3.f, 2, x, 2, align[k], "L", crx, defsize.CrwYd, 0, 1);
    if (k == 0) it.Centered = cross.CrwLastMade;
    x += crx + 3.f + fetxlengthunder(align[k]) + 10.f;
  }
  it.Labels = check(x1, 3, "Plot labels", 0);
  it.MaxCount = check(x1, 4, "Plot max. count", 0);
  it.Bragg = check(x1, 5, "Plot Bragg positions", 0);
  it.Diff = check(x1, 6, "Plot difference curve", 0);
  const float xnum = x1 + 0.5f * w - 25.f, wnum = fetxlength("0000000000");
  // The order must match the arrays of five in open and takeok, which pair label and value by
  // position.
  const char* const reals[5] = {"Initial step length (pixels)", "Shrink multiplier for X", "Expand multiplier for X",
                                "Shrink multiplier for Y", "Expand multiplier for Y"};
  for (int k = 0; k < 5; ++k) {
    fequestedwmake(id, xnum + wnum + 3.f, k + 3, xnum, k + 3, reals[k], "L", wnum, defsize.EdwYd, 0);
    if (k == 0) it.Step = edw.EdwLastMade;
  }
  const char* const obs = "Plot observed line with color:";
  const float xname = x1 + chx + 3.f + fetxlengthunder(obs) + 20.f, wname = fetxlength(std::string(15, 'X'));
  const char* const lines[2] = {obs, "Plot calculated line with color:"};
  for (int k = 0; k < 2; ++k) {
    const int c = check(x1, k + 8, lines[k], 0);
    fequestedwmake(id, xname, k + 8, xname, k + 8, "", "L", wname, defsize.EdwYd, 0);
    fequestupdownmake(id, xname + wname + 2.f, k + 8, defsize.UpDownXd, defsize.UpDownYd, "down");
    (k == 0 ? it.Obs : it.Calc) = c;
    (k == 0 ? it.ObsName : it.CalcName) = edw.EdwLastMade;
    (k == 0 ? it.ObsArrow : it.CalcArrow) = updownc.UpDownLastMade;
  }
  const char* const space = "Minimum space between horizontal labels (pixels)";
  fequestedwmake(id, x1 + wnum + 3.f, 10, x1, 10, space, "L", wnum, defsize.EdwYd, 0);
  it.Space = edw.EdwLastMade;
  fequestlabelmake(id, x1, 11, "Input file:", "L");
  x = x1 + fetxlengthunder("Input file:") + 10.f;
  const std::string names[2] = {structurebase() + ".m92", structurebase() + ".prf"};
  for (int k = 0; k < 2; ++k) {
    // These two are made with a report argument of 1, unlike the other boxes, and the event loop
    // acts on them at once.
    fequestcrwmake(id, x + chx + 3.f, 11, x, 11, names[k], "L", chx, defsize.CheckYd, 1, 2);
    (k == 0 ? it.M92 : it.Prf) = cross.CrwLastMade;
    x += chx + 3.f + fetxlengthunder(names[k]) + 10.f;
  }
}

// Every item with the values of profop.
void open(const Items& it) {
  // Also called again while the dialog is up, after a change of defaults or data, so it has to
  // close items as well as open them.
  const Profop& o = profop;
  fequeststringedwopen(it.Title, usedpart(o.PlotTitle));
  fequestbuttonopen(it.Defaults, 1);
  fequestcrwopen(it.ShowTitle, o.ShowTitle);
  fequestcrwopen(it.Centered, o.TitleCentered);
  fequestcrwopen(it.Centered + 1, !o.TitleCentered);
  fequestcrwopen(it.Labels, o.PlotLabels);
  fequestcrwopen(it.MaxCount, o.PlotMaxCount);
  // Without a Bragg list there is nothing to choose, so the box is closed and takeok leaves the
  // option as it is.
  if (profkr.NBragg > 0) fequestcrwopen(it.Bragg, o.PlotBragg);
  else fequestcrwclose(it.Bragg);
  // Kind 0 has no calculated curve, so the difference, the calculated line and its colour are
  // closed together.
  const bool calc = profkr.PrfKind != 0;
  if (calc) fequestcrwopen(it.Diff, o.PlotDiff);
  else fequestcrwclose(it.Diff);
  const float reals[5] = {o.InitStep, o.ShrinkX, o.ExpandX, o.ShrinkY, o.ExpandY};
  for (int k = 0; k < 5; ++k) fequestrealedwopen(it.Step + k, reals[k], false, false);
  fequestcrwopen(it.Obs, o.PlotObs);
  fequeststringedwopen(it.ObsName, colourname(o.ObsColour));
  fequestupdownopen(it.ObsArrow, 1);
  if (calc) {
    fequestcrwopen(it.Calc, o.PlotCalc);
    fequeststringedwopen(it.CalcName, colourname(o.CalcColour));
    fequestupdownopen(it.CalcArrow, 1);
  } else {
    fequestcrwclose(it.Calc);
    fequestedwclose(it.CalcName);
    fequestupdownopen(it.CalcArrow, 4);
  }
  fequestrealedwopen(it.Space, o.LabelSpace, false, false);
  fequestcrwopen(it.M92, !o.UsePrf);
  fequestcrwopen(it.Prf, o.UsePrf);
}

// A box that was hidden keeps the state it was opened with.
void fromcheck(int i, bool& value) {
  const int state = crwstatequest(i);
  if (state == 1 || state == 2) value = crwlogicquest(i);
}

// A factor or step of 0 or less would divide by zero in the viewer: the old value stays.
void positive(int i, float& value) {
  // With an old factor of 1.1, an entry of 0 or -2 leaves 1.1 in place.
  float x = value;
  fequestrealfromedw(i, x);
  if (x > 0.f) value = x;
}

void takeok(const Items& it) {
  Profop& o = profop;
  o.PlotTitle = tofield(edwstringquest(it.Title), 80);
  fromcheck(it.ShowTitle, o.ShowTitle);
  fromcheck(it.Labels, o.PlotLabels);
  fromcheck(it.MaxCount, o.PlotMaxCount);
  fromcheck(it.Bragg, o.PlotBragg);
  fromcheck(it.Diff, o.PlotDiff);
  fromcheck(it.Obs, o.PlotObs);
  fromcheck(it.Calc, o.PlotCalc);
  fromcheck(it.Centered, o.TitleCentered);
  fromcheck(it.Prf, o.UsePrf);
  float* const reals[5] = {&o.InitStep, &o.ShrinkX, &o.ExpandX, &o.ShrinkY, &o.ExpandY};
  for (int k = 0; k < 5; ++k) positive(it.Step + k, *reals[k]);
  float space = o.LabelSpace;
  fequestrealfromedw(it.Space, space);
  o.LabelSpace = space;
  colourfromname(edwstringquest(it.ObsName), o.ObsColour);
  // The colour box is closed when there is no calculated curve; the test keeps its contents from
  // replacing CalcColour.
  if (edwstatequest(it.CalcName) == 1) colourfromname(edwstringquest(it.CalcName), o.CalcColour);
}

// Offers the colour names beside the box, starting at the one it shows. The choice goes to the box
// alone and reaches profop through takeok.
void choosecolour(int box) {
  std::vector<std::string> names;
  for (int i = 1; i <= colors.NColorNames && i <= NNames; ++i) names.emplace_back(usedpart(colors.ColorNames(i)));
  if (names.empty()) return;
  // The height of the list, by which the menu is moved from the lower edge of the box: 12 names of
  // 16 units make 192.
  const float h = static_cast<float>(names.size()) * defsize.MenuLineYd;
  const int k = femenuat(edwxmaxquest(box) + 2.f, edwyminquest(box) - h, names, 1, static_cast<int>(names.size()),
                         femenuitemof(names, 1, edwstringquest(box)), 0, 15);
  // A result outside the list means that nothing was chosen, and the box keeps its text.
  if (k >= 1 && k <= static_cast<int>(names.size())) fequeststringedwopen(box, names[static_cast<std::size_t>(k - 1)]);
}

}  // namespace

// Depends on PrfKind and NBragg, so the data must be loaded first. Kind 0 shows the observed
// curve, kind 1 the calculated and difference curves, kind 2 the observed and calculated ones, the
// latter in yellow to tell them apart.
void pwdprfdefaults() {
  Profop& o = profop;
  const int kind = profkr.PrfKind;
  o.PlotObs = kind == 0 || kind == 2;
  o.PlotCalc = kind != 0;
  o.PlotDiff = kind == 1;
  o.PlotBragg = profkr.NBragg > 0;
  o.ObsColour = colors.ColorWhite;
  o.CalcColour = kind == 2 ? colors.ColorYellow : colors.ColorWhite;
  o.PlotLabels = true;
  o.PlotMaxCount = true;
  o.ShowTitle = false;
  o.TitleCentered = false;
  o.PlotTitle = tofield(title.StructureTitle, 80);
  // Equal factors let one expand step undo one shrink step, apart from rounding and the limits of
  // the data.
  o.ShrinkX = o.ExpandX = o.ShrinkY = o.ExpandY = 1.1f;
  o.InitStep = 1.f;
  o.LabelSpace = 6.f;
}

// With init other than 0 this sets the defaults without a dialog. Otherwise ich gives the way the
// dialog ended, m92 the input file (1 for .m92, 0 for .prf), and reread 1 tells that the data were
// loaded anew; this stays so if the dialog is cancelled, because the old data are gone by then.
void pwdprfoptions(int& ich, int& init, int& reread, int& m92) {
  reread = 0;
  ich = 0;
  if (init != 0) {
    pwdprfdefaults();
    exclcolour();
    return;
  }
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 235.f, 11, 0, "Options", 0, colors.ColorLightGray, 0, 0);
  Items it;
  make(id, it);
  open(it);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    // Type and number are copied because the branches below go on to call other dialog routines;
    // the event is then cleared so that it is not handled twice.
    const int type = event.CheckType, number = event.CheckNumber;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type == kEventCheckBox && (number == it.M92 || number == it.Prf)) {
      const int choice = number == it.M92 ? 1 : 0;
      if (choice == 0 && !existfile(structurebase() + ".prf")) {
        fechybne(-1.f, -1.f, "prf does not exist, please run Refine", "no " + fileplace(structurebase() + ".prf"), 0, 2);
        // The click has already changed the boxes, so they are set back to the file still in use.
        open(it);
        continue;
      }
      // Choosing the present file again must not load it a second time and reset the options.
      if (choice == m92) continue;
      m92 = choice;
      reread = 1;
      pwdprfnacti(m92);
      // The new data may have another PrfKind or no Bragg list, so the old choices of curves need
      // not fit them.
      pwdprfdefaults();
      open(it);
      continue;
    }
    if (type == kEventButton && number == it.Defaults) {
      // The defaults go straight into profop and stay there even if the dialog is cancelled.
      pwdprfdefaults();
      fequestbuttonoff(it.Defaults);
      open(it);
      continue;
    }
    if (type == kEventUpDown && (number == it.ObsArrow || number == it.CalcArrow)) {
      choosecolour(number == it.ObsArrow ? it.ObsName : it.CalcName);
      fequestupdownoff(number);
      continue;
    }
    nebylosetren();
  }
  // The items must be read before the dialog is removed.
  if (ich == 0) takeok(it);
  fequestremove(id);
  exclcolour();
}

}  // namespace vorn
