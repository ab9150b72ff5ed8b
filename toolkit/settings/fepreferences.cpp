/*
 * Runs the Preferences dialog in passes: each pass copies the settings file to a snapshot, builds
 * the dialog, handles its events and, unless Esc ended it, leaves new contents in the file.
 * Comparing the file with the snapshot then tells whether anything changed and whether the user
 * must be asked to keep it. Trying a setting or going back to the previous one opens the workspace
 * again and starts another pass; other endings leave the loop. The items and working values live
 * in the single object prefs, which the event loop, its helpers and the check routine share. On
 * the way out the settings file is read once more, so memory agrees with it however the dialog
 * ended.
 */
#include "toolkit/settings/fepreferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/session/deletepomfiles.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/fechdir.h"
#include "platform/files/fegetcurrentdir.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/window/inic.h"
#include "platform/window/openworkspace.h"
#include "platform/files/structurenames.h"
#include "platform/session/vornini.h"
#include "platform/blocks/w95.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/settings/fesetfont.h"
#include "toolkit/draw/fevoid.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr float Width = 260.f;
constexpr int Programs = 6;  // X-Shape, graphic viewer, SIR97, SIR2002, EXPO, EXPO2004

// Check and Return can lead to another pass of the dialog, while Ok and Esc end the loop in
// fepreferences.
enum class Ending { Ok, Esc, Check, Return };

// The dialog's items (dialog-local numbers) and working values of one pass.
struct Prefs {
  // 0 means no dialog is shown; fepreferencescheck relies on that.
  int id = 0;
  int size = 0;       // first of the four size radios
  int unit = 0;       // "in pixels", then "in %"
  int heightw = 0, xw = 0, yw = 0;
  int setfont = 0, centerx = 0, centery = 0;
  int editorw = 0, browse = 0, tmpw = 0, viewer = 0, shellw = 0;
  int progw[Programs] = {}, progbox[Programs] = {};
  int check = 0, back = 0;
  // posopen and progopen remember which fields are open, so that consistent() touches a field only
  // when its state has to change and typed text survives.
  bool posopen = false;
  bool progopen[Programs] = {};
  // h is the wanted window height in pixels, also while the field shows percent; m is the smallest
  // height offered, about half the display and a multiple of 3.
  int h = 0, m = 0;
  bool percent = false;
  // These flags tell fepreferences after the pass whether the window has to be closed, and
  // checkused and returnused also whether it is opened again.
  bool fontchanged = false, checkused = false, returnused = false;
  bool heightchanged = false, poschanged = false;
  // Name of the file that keeps the settings from before a tried change; it is the one member
  // carried from pass to pass.
  std::string previous;
};
// Kept at file level because fepreferencescheck gets no arguments and still needs the item
// numbers.
Prefs prefs;

int rnd(float v) { return static_cast<int>(std::lround(v)); }

bool exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

std::string settingsfile() { return vorninifile(); }

// Directory and name of the program files kept as two fields.
struct PathFields {
  std::string* name;
  std::string* dir;
};

// Valid for k from 2 to 5. Programs 0 and 1 are single command strings and would land in the
// default branch, so callers deal with them first.
PathFields pathfields(int k) {
  switch (k) {
    case 2: return {&worksp.Sir97Name, &worksp.Sir97Dir};
    case 3: return {&worksp.Sir2002Name, &worksp.Sir2002Dir};
    case 4: return {&worksp.ExpoName, &worksp.ExpoDir};
    default: return {&worksp.Expo2004Name, &worksp.Expo2004Dir};
  }
}

std::string programvalue(int k) {
  if (k == 0) return usedtext(worksp.XShapeCommand);
  if (k == 1) return usedtext(worksp.GraphicCommand);
  PathFields p = pathfields(k);
  // Directory and name are joined with nothing between them, so the directory field must carry its
  // own closing separator.
  return usedtext(*p.dir) + usedtext(*p.name);
}

bool programset(int k) {
  if (k == 0) return !usedpart(worksp.XShapeCommand).empty();
  if (k == 1) return !usedpart(worksp.GraphicCommand).empty();
  // The name alone decides; a directory without a name counts as not set.
  return !usedpart(*pathfields(k).name).empty();
}

// Empty text clears the entry, which is how apply() switches a program off. For the split entries
// the present size of each string is used as the field width, so the widths stay as they were.
void programstore(int k, const std::string& text) {
  if (k == 0) {
    worksp.XShapeCommand = tofield(text, 80);
  } else if (k == 1) {
    worksp.GraphicCommand = tofield(text, 256);
  } else {
    PathFields p = pathfields(k);
    std::string name, dir;
    extractfilename(text, name);
    extractdirectory(text, dir);
    *p.name = tofield(name, static_cast<int>(p.name->size()));
    *p.dir = tofield(dir, static_cast<int>(p.dir->size()));
  }
}

// The height can be edited only for size type 4, "Exactly"; for the others the field and both unit
// radios are closed, while p.h keeps its value.
void heightitems() {
  Prefs& p = prefs;
  if (w95.WindowSizeType != 4) {
    fequestedwclose(p.heightw);
    fequestcrwclose(p.unit);
    fequestcrwclose(p.unit + 1);
    return;
  }
  if (p.percent) {
    // With h = 810 on a display 1080 high the field shows 75; its range is 50 to 100 in steps of
    // 1.
    fequestrealedwopen(p.heightw, static_cast<float>(rnd(100.f * p.h / w95.DisplayHeight)), false, false);
    fequesteudopen(p.heightw, 0, 0, 0, 50.f, 100.f, 1.f);
  } else {
    fequestintedwopen(p.heightw, p.h, false);
    // The step of 3, starting from m, which is a multiple of 3, keeps the height divisible by 3,
    // so the width 4 * h / 3 comes out whole.
    fequesteudopen(p.heightw, p.m, w95.DisplayHeight, 3, 0.f, 0.f, 0.f);
  }
  fequestcrwopen(p.unit, !p.percent);
  fequestcrwopen(p.unit + 1, p.percent);
}

void positionitems() {
  Prefs& p = prefs;
  if (w95.WindowSizeType != 3) {
    // Fields already open are left alone; opening them again would replace typed numbers with the
    // stored ones.
    if (p.posopen) return;
    fequestintedwopen(p.xw, w95.WindowX, false);
    fequesteudopen(p.xw, 0, w95.DisplayWidth, 1, 0.f, 0.f, 0.f);
    fequestintedwopen(p.yw, w95.WindowY, false);
    fequesteudopen(p.yw, 0, w95.DisplayHeight, 1, 0.f, 0.f, 0.f);
    fequestbuttonopen(p.centerx, 1);
    fequestbuttonopen(p.centery, 1);
    p.posopen = true;
  } else if (p.posopen) {
    // Full screen has no position to set. The typed numbers are stored before the fields close,
    // because leaving full screen fills the fields from WindowX and WindowY again.
    w95.WindowX = edwintquest(1, p.xw);
    w95.WindowY = edwintquest(1, p.yw);
    fequestedwclose(p.xw);
    fequestedwclose(p.yw);
    fequestbuttonclose(p.centerx);
    fequestbuttonclose(p.centery);
    p.posopen = false;
  }
}

// Brings fields and buttons in line with the radios, check boxes and files. It is called after
// each choice that can open or close something, and changes just what differs.
void consistent() {
  Prefs& p = prefs;
  heightitems();
  positionitems();
  // "Return to previous" is active (1) while the file with the previous settings exists and
  // disabled (3) otherwise.
  int back = exists(p.previous) ? 1 : 3;
  if (buttonstatequest(p.back) != back) fequestbuttonopen(p.back, back);
  for (int k = 0; k < Programs; ++k) {
    bool on = crwlogicquest(p.progbox[k]);
    // A field is filled from the stored command at the moment its box is switched on. Text typed
    // before the box was switched off is therefore not brought back.
    if (on && !p.progopen[k]) fequeststringedwopen(p.progw[k], programvalue(k));
    else if (!on && p.progopen[k]) fequestedwclose(p.progw[k]);
    p.progopen[k] = on;
  }
}

void makedialog() {
  Prefs& p = prefs;
  p.id = nextquestid();
  // No free dialog number: p.id stays 0 and fepreferences leaves its loop.
  if (p.id == 0) return;
  const int id = p.id;
  fequestcreate(id, -1.f, -1.f, Width, 0, 14, "Preferences", 0, colors.ColorLightGray, 0, 0);
  const float xlab = 5.f + defsize.CrwXd + 3.f;
  const char* const sizes[4] = {"%Normal window", "%Minimal window", "F%ull screen", "%Exactly"};
  for (int i = 0; i < 4; ++i) {
    fequestcrwmake(id, xlab, i + 1, 5.f, i + 1, sizes[i], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    // Only the first radio's number is kept; the others are reached as p.size + 1 to p.size + 3,
    // so the four must be made one after another. The unit pair below works the same way.
    if (i == 0) p.size = cross.CrwLastMade;
  }
  const float fieldw = 20.f, arrows = defsize.UpDownXd;
  float x = xlab + fetxlengthunder(sizes[3]) + 4.f;
  fequestlabelmake(id, x, 4, "->", "L");
  x += fetxlength("->") + 4.f;
  float xe = x + fetxlengthunder("%Height") + 3.f;
  fequesteudmake(id, x, 4, xe, 4, "%Height", "L", fieldw, defsize.EdwYd, 1);
  p.heightw = edw.EdwLastMade;
  x = xe + fieldw + arrows + 6.f;
  fequestcrwmake(id, x + defsize.CrwXd + 3.f, 4, x, 4, "in %pixels", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
  p.unit = cross.CrwLastMade;
  x += defsize.CrwXd + 3.f + fetxlengthunder("in %pixels") + 6.f;
  fequestcrwmake(id, x + defsize.CrwXd + 3.f, 4, x, 4, "in %%", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);

  const float xpos = 125.f;
  fequestlabelmake(id, xpos, 1, "Window position", "L");
  const float xxl = xpos + fetxlength("Window position") + 5.f;
  const float xxe = xxl + fetxlength("X:") + 2.f;
  fequesteudmake(id, xxl, 1, xxe, 1, "X:", "L", fieldw, defsize.EdwYd, 0);
  p.xw = edw.EdwLastMade;
  const float xyl = xxe + fieldw + arrows + 5.f;
  const float xye = xyl + fetxlength("Y:") + 2.f;
  fequesteudmake(id, xyl, 1, xye, 1, "Y:", "L", fieldw, defsize.EdwYd, 0);
  p.yw = edw.EdwLastMade;
  fequestbuttonmake(id, xpos, 2, fetxlengthunder("Set %font") + 10.f, defsize.ButYd, "Set %font");
  p.setfont = but.ButtonLastMade;
  fequestbuttonmake(id, xxl, 2, xxe + fieldw + arrows - xxl, defsize.ButYd, "Center X");
  p.centerx = but.ButtonLastMade;
  fequestbuttonmake(id, xyl, 2, xye + fieldw + arrows - xyl, defsize.ButYd, "Center Y");
  p.centery = but.ButtonLastMade;

  const char* const fields[9] = {"E%ditor name",     "%Tmp directory", "X%-Shape command",
                                 "%Graphic viewer",  "SIR9%7 command", "SIR200%2 command",
                                 "E%xpo command",    "Expo200%4 command", "She%ll command"};
  const char* const boxes[7] = {"Use %build-in viewer",     "Use X-Sh%ape",
                                "Use g%raphic viewer",      "Use %SIR97 for solution",
                                "Use S%IR2002 for solution", "Use Exp%o for solution",
                                "Use Expo20%04 for solution"};
  // The columns fit their longest texts: labels take the left, boxes are set from the right edge,
  // and the edit fields get the width left between them.
  float labelw = 0.f, boxw = 0.f;
  for (const char* f : fields) labelw = std::max(labelw, fetxlengthunder(f));
  for (const char* b : boxes) boxw = std::max(boxw, fetxlengthunder(b));
  const float xedw = 5.f + labelw + 5.f;
  const float xbox = Width - 5.f - boxw - 3.f - defsize.CheckXd;
  const float wedw = xbox - 6.f - xedw;
  int edws[9];
  for (int i = 0; i < 9; ++i) {
    fequestedwmake(id, 5.f, i + 5, xedw, i + 5, fields[i], "L", wedw, defsize.EdwYd, 0);
    edws[i] = edw.EdwLastMade;
  }
  p.editorw = edws[0];
  p.tmpw = edws[1];
  // Fields 2 to 7 belong to the programs. Field k + 2 stands in row k + 7, the same row that the
  // box of program k gets below.
  for (int k = 0; k < Programs; ++k) p.progw[k] = edws[k + 2];
  p.shellw = edws[8];
  fequestbuttonmake(id, xbox, 5, fetxlengthunder("Bro%wse") + 10.f, defsize.ButYd, "Bro%wse");
  p.browse = but.ButtonLastMade;
  const float xboxlab = xbox + defsize.CheckXd + 3.f;
  fequestcrwmake(id, xboxlab, 6, xbox, 6, boxes[0], "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  p.viewer = cross.CrwLastMade;
  for (int k = 0; k < Programs; ++k) {
    fequestcrwmake(id, xboxlab, k + 7, xbox, k + 7, boxes[k + 1], "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
    p.progbox[k] = cross.CrwLastMade;
  }
  const float wbut = std::max(fetxlengthunder("Che%ck setting"), fetxlengthunder("Return to pre%vious")) + 10.f;
  fequestbuttonmake(id, 0.5f * Width - 5.f - wbut, 14, wbut, defsize.ButYd, "Che%ck setting");
  p.check = but.ButtonLastMade;
  fequestbuttonmake(id, 0.5f * Width + 5.f, 14, wbut, defsize.ButYd, "Return to pre%vious");
  p.back = but.ButtonLastMade;

  // States are set after all items exist, and consistent() comes last because it reads the program
  // boxes opened just before it.
  for (int i = 0; i < 4; ++i) fequestcrwopen(p.size + i, w95.WindowSizeType == i + 1);
  fequestbuttonopen(p.setfont, 1);
  fequestbuttonopen(p.browse, 1);
  fequestbuttonopen(p.check, 1);
  fequeststringedwopen(p.editorw, usedtext(worksp.EditorCommand));
  fequeststringedwopen(p.tmpw, usedtext(worksp.TmpDir));
  fequeststringedwopen(p.shellw, usedtext(worksp.DosShellCommand));
  fequestcrwopen(p.viewer, grc.UseViewer);
  for (int k = 0; k < Programs; ++k) fequestcrwopen(p.progbox[k], programset(k));
  consistent();
}

void heightfromfield() {
  Prefs& p = prefs;
  // For example, 75 percent of a display 1080 high gives 810 pixels.
  if (p.percent) p.h = rnd(0.01f * edwrealquest(1, p.heightw) * w95.DisplayHeight);
  else p.h = edwintquest(1, p.heightw);
}

// On a display 1080 high, type 1 gives 864, type 2 gives p.m = 540 and type 3 gives 1080. Type 4
// leaves p.h, so the exact height starts from the one last in use.
void sizechosen(int type) {
  Prefs& p = prefs;
  if (type == 1) p.h = rnd(0.8f * w95.DisplayHeight);
  else if (type == 2) p.h = p.m;
  else if (type == 3) p.h = w95.DisplayHeight;
  w95.WindowSizeType = type;
  consistent();
}

// The field with the focus gets the file picked in the file manager, with its directory.
void browse() {
  int g = quest.QuestEdwFocus;
  // QuestEdwFocus is a number among all edit windows, so it must lie in this dialog's range and
  // the field must be open before it is turned into a dialog-local number.
  if (g < edw.EdwFr || g > edw.EdwMax || edw.EdwState(g) != 1) return;
  const int local = g - edw.EdwFr + 1;
  std::string text = usedtext(edwstringquest(local));
  std::string name, dir;
  extractfilename(text, name);
  extractdirectory(text, dir);
  fechdir(dir);
  fegetcurrentdir();
  std::string picked = tofield(name, 256);
  int ich = 0;
  fefilemanager("Browser", picked, "*.*", 0, 0, ich);
  // A cancelled choice leaves the field as it was. The working directory may have moved by now;
  // fepreferences goes back to the starting one at its end.
  if (ich != 0 || usedpart(picked).empty()) return;
  // The directory is asked for again because the file manager may have ended in another one than
  // it began in.
  fegetcurrentdir();
  fequeststringedwopen(local, usedtext(baskeys.CurrentDir) + usedtext(picked));
}

// Takes the values of the open dialog into the shared settings and writes the file last, so that
// the file holds all of them. It must run before the dialog is removed, since it reads the fields.
void apply() {
  Prefs& p = prefs;
  // Rounds down to a multiple of 3 for the 4:3 window: 865 becomes 864, and the width below 1152.
  p.h -= p.h % 3;
  p.heightchanged = p.h != w95.WindowHeight;
  if (w95.WindowSizeType == 3) {
    w95.WindowX = -1;
    w95.WindowY = 0;
    p.poschanged = p.heightchanged;
  } else {
    // The position fields are open here, since positionitems() closes them only for size type 3.
    int x = edwintquest(1, p.xw), y = edwintquest(1, p.yw);
    if (x != w95.WindowX || y != w95.WindowY) p.poschanged = true;
    w95.WindowX = x;
    w95.WindowY = y;
  }
  std::string text = usedtext(edwstringquest(p.editorw));
  if (!eqigcase(text, usedtext(worksp.EditorCommand))) worksp.EditorCommand = tofield(text, 80);
  text = usedtext(edwstringquest(p.tmpw));
  if (text != usedtext(worksp.TmpDir)) worksp.TmpDir = tofield(text, 256);
  text = usedtext(edwstringquest(p.shellw));
  if (text != usedtext(worksp.DosShellCommand)) worksp.DosShellCommand = tofield(text, 80);
  for (int k = 0; k < Programs; ++k) {
    if (!crwlogicquest(p.progbox[k])) {
      // A box left off erases the stored program, and in the next pass programset() shows it as
      // off.
      programstore(k, "");
      continue;
    }
    text = usedtext(edwstringquest(p.progw[k]));
    if (!eqigcase(text, programvalue(k))) programstore(k, text);
  }
  grc.UseViewer = crwlogicquest(p.viewer);
  w95.WindowHeight = p.h;
  w95.WindowWidth = 4 * p.h / 3;
  if (p.heightchanged || p.fontchanged || p.checkused) {
    w95.BasicFontWidth = 0.f;
    w95.ViewerFontWidth = 0.f;
  }
  fevornini(1, settingsfile());
}

void clearevent() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

void checkhook(QuestCheckArg) { fepreferencescheck(); }

// Runs the dialog until Ok, Esc, "Check setting" or "Return to previous".
Ending rundialog() {
  Prefs& p = prefs;
  const std::string ini = settingsfile();
  int ich = 0, flag = 0;
  for (;;) {
    // A nested dialog's loop clears the request.
    quest.QuestCheckRequest = 1;
    fequesteventwithcheck(p.id, flag, ich, checkhook, fevoid);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      // Esc returns without apply(), so the settings file is not written in this ending.
      if (ich != 0) return Ending::Esc;
      apply();
      return Ending::Ok;
    }
    const int type = event.CheckType, c = event.CheckNumber;
    if (type == kEventEditWindow && c == p.heightw) {
      heightfromfield();
      continue;
    }
    if (type == kEventCheckBox && c >= p.size && c < p.size + 4) {
      sizechosen(c - p.size + 1);
      clearevent();
      continue;
    }
    if (type == kEventCheckBox && (c == p.unit || c == p.unit + 1)) {
      p.percent = c == p.unit + 1;
      consistent();
      clearevent();
      continue;
    }
    int k = 0;
    while (k < Programs && !(type == kEventCheckBox && c == p.progbox[k])) ++k;
    if (k < Programs) {
      // The box has already changed its state; this opens or closes the field that belongs to it.
      consistent();
      if (p.progopen[k]) {
        // The opened field takes the focus.
        event.EventType = kEventEditWindow;
        event.EventNumber = p.progw[k];
        // Events carry two numbers: the dialog-local one and the absolute one, which counts from
        // EdwFr. With EdwFr = 11, local field 3 is absolute 13.
        event.EventNumberAbs = edw.EdwFr + p.progw[k] - 1;
      } else {
        clearevent();
      }
      continue;
    }
    if (type != kEventButton) {
      nebylosetren();
      continue;
    }
    // The button is released and the event cleared before the work starts, as some buttons open a
    // dialog with an event loop of its own.
    fequestbuttonoff(c);
    clearevent();
    if (c == p.centerx) {
      // Centres the window for its 4:3 width: with h = 864 on a display 1920 wide, (1920 - 1152) /
      // 2 = 384.
      fequestintedwopen(p.xw, (w95.DisplayWidth - 4 * p.h / 3) / 2, false);
      fequesteudopen(p.xw, 0, w95.DisplayWidth, 1, 0.f, 0.f, 0.f);
    } else if (c == p.centery) {
      fequestintedwopen(p.yw, (w95.DisplayHeight - p.h) / 2, false);
      fequesteudopen(p.yw, 0, w95.DisplayHeight, 1, 0.f, 0.f, 0.f);
    } else if (c == p.setfont) {
      bool changed = false;
      fesetfont(changed);
      // The flag is only ever set here, so a second visit to the font dialog without a change
      // doesn't undo the first.
      if (changed) p.fontchanged = true;
    } else if (c == p.browse) {
      browse();
    } else if (c == p.check) {
      // The copy has to come before apply(), which overwrites the settings file.
      copyfile(ini, p.previous);
      p.checkused = true;
      apply();
      return Ending::Check;
    } else if (c == p.back) {
      // Moving the file brings the old settings back and uses them up, so the next pass shows the
      // button disabled until another setting is tried. The values are then read into memory, the
      // two font widths zeroed and the file written again.
      movefile(p.previous, ini, 0);
      fevornini(0, ini);
      w95.BasicFontWidth = 0.f;
      w95.ViewerFontWidth = 0.f;
      fevornini(1, ini);
      p.returnused = true;
      return Ending::Return;
    } else {
      nebylosetren();
    }
  }
}

std::string tmpname(const char* prefix) {
  std::string name = prefix;
  int len = 0;
  createtmpfile(name, len, 0);
  // The name goes on the list of temporary files; fepreferences takes it off again after deleting
  // the file.
  fetmpfilesadd(name);
  return name;
}

}  // namespace

void fepreferencescheck() {
  const Prefs& p = prefs;
  // makedialog() sets browse after all the field numbers, so a positive value also means that
  // those are ready to compare.
  if (p.id < 1 || p.browse < 1) return;
  const int g = quest.QuestEdwFocus;
  const int local = g >= edw.EdwFr && g <= edw.EdwMax ? g - edw.EdwFr + 1 : 0;
  // Editor and shell count as program fields like the six others; the temporary directory does
  // not, so "Browse" is disabled there.
  bool program = local > 0 && (local == p.editorw || local == p.shellw);
  for (int k = 0; k < Programs; ++k) program = program || local == p.progw[k];
  const int want = program ? 1 : 3;
  // The button is touched only when its state differs, because this runs again and again from the
  // event loop.
  if (buttonstatequest(p.browse) != want) fequestbuttonopen(p.browse, want);
}

void fepreferences() {
  const std::string ini = settingsfile();
  fegetcurrentdir();
  const std::string startdir = usedtext(baskeys.CurrentDir);
  const std::string snapshot = tmpname("vins");
  prefs = Prefs{};
  prefs.previous = tmpname("vinp");
  for (;;) {
    const std::string previous = prefs.previous;
    // Each pass starts with fresh items and flags, and just the name of the previous-settings file
    // is carried over.
    prefs = Prefs{};
    prefs.previous = previous;
    Prefs& p = prefs;
    // The snapshot is taken anew for each pass, so after a tried setting it already holds that
    // setting, and refusing to save undoes the present pass alone.
    copyfile(ini, snapshot);
    p.h = w95.WindowHeight;
    // Half the display, rounded down to a multiple of 3: 1024 gives 512 and then 510.
    p.m = w95.DisplayHeight / 2 - (w95.DisplayHeight / 2) % 3;
    makedialog();
    if (p.id == 0) break;
    const Ending how = rundialog();
    quest.QuestCheckRequest = 0;
    // Esc counts as no change, whatever was altered in memory. After a try or a return the
    // question is skipped and the new contents stay.
    const bool changed = how != Ending::Esc && filediff(ini, snapshot);
    // The question stands over the whole dialog, which goes only after the answer.
    const bool save = !changed || p.checkused || p.returnused ||
                      feyesno(-1.f, -1.f, "Do you want to save the made changes?", 1);
    fequestremove(p.id);
    p.id = 0;
    if (!changed) break;
    if (!save) {
      copyfile(snapshot, ini);
      break;
    }
    // Editor, directories and program commands need no new window; size, position and font do.
    if (!p.heightchanged && !p.poschanged && !p.fontchanged && !p.checkused && !p.returnused) break;
    fegrquit();
    deletepomfiles();
    // After a plain Ok the graphics stay closed on leaving; only a try or a return opens the
    // workspace here for another pass.
    if (!p.checkused && !p.returnused) break;
    openworkspace();
    // The graph window as the main loop makes it.
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    if (p.checkused && !filediff(previous, ini)) deletefile(previous);
  }
  // Puts the file's values back in memory, which matters after Esc or a refused save, when size
  // and position may have been changed there.
  fevornini(0, ini);
  fechdir(startdir);
  fegetcurrentdir();
  deletefile(snapshot);
  deletefile(prefs.previous);
  fetmpfilesclear(snapshot);
  fetmpfilesclear(prefs.previous);
  prefs = Prefs{};
}

}  // namespace vorn
