/*
 * Loads, defaults and saves the program's settings as lines of the form "vorn2000.key: value". One
 * table of rows drives both directions: the kind of a row selects how its text is converted and
 * which shared field holds it. fevornini with mode 0 sets the defaults, reads the file or makes a
 * new one, and then settles the temporary folder; otherwise it writes the present values, except
 * for mode 1 in batch mode. ferewritevornini changes one line of the file and leaves the fields in
 * memory alone. Both writers fill a copy beside the file and rename it into place.
 */
#include "platform/session/vornini.h"
#include "platform/session/userfolders.h"
#include "platform/session/windowdefaults.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/existfile.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/maketmpdir.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/structurenames.h"
#include "platform/messages/systemmessage.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// ViewSize: a whole number written only when the user gave the window a size (above 0).
enum class Kind { Int, Real, Text, Path, SizeType, Viewer, Colour, Developer, ViewSize };

// One setting of the file. The two flags are independent, so a key can be accepted from a file
// without being saved again, or saved without changing its field when read.
struct Row {
  const char* key;
  Kind kind;
  // False leaves the field alone on reading; for DisplayWidth and DisplayHeight readfile notes the
  // number in WrittenForWidth or WrittenForHeight instead.
  bool read;
  // False drops the key at the next full write: a PrinterType line is read, but writefile does not
  // make it again.
  bool written;
};

// The order of the rows is the order of the lines the writer makes.
const Row rows[] = {
    {"DisplayWidth", Kind::Int, false, true},
    {"DisplayHeight", Kind::Int, false, true},
    {"DisplayColors", Kind::Int, false, true},
    {"WindowWidth", Kind::Int, true, true},
    {"WindowHeight", Kind::Int, true, true},
    {"WindowColors", Kind::Int, true, false},
    {"WindowX", Kind::Int, true, true},
    {"WindowY", Kind::Int, true, true},
    {"WindowSizeType", Kind::SizeType, true, true},
    {"WindowViewWidth", Kind::ViewSize, true, true},
    {"WindowViewHeight", Kind::ViewSize, true, true},
    {"ColorWhite", Kind::Colour, true, true},
    {"ColorBlack", Kind::Colour, true, true},
    {"ColorGray", Kind::Colour, true, true},
    {"ColorLightGray", Kind::Colour, true, true},
    {"ColorWhiteGray", Kind::Colour, true, true},
    {"ColorGreen", Kind::Colour, true, true},
    {"ColorYellow", Kind::Colour, true, true},
    {"ColorLightYellow", Kind::Colour, true, true},
    {"ColorRed", Kind::Colour, true, true},
    {"EditorCommand", Kind::Text, true, true},
    {"DosShellCommand", Kind::Text, true, true},
    {"XShapeCommand", Kind::Text, true, true},
    {"TmpDir", Kind::Text, true, true},
    {"SIRCommand", Kind::Path, true, true},
    {"SIR97Command", Kind::Path, true, true},
    {"SIR2002Command", Kind::Path, true, true},
    {"DelejKontroly", Kind::Developer, true, true},
    {"UseViewer", Kind::Viewer, true, true},
    {"GraphicCommand", Kind::Text, true, true},
    {"ExpoCommand", Kind::Path, true, true},
    {"Expo2004Command", Kind::Path, true, true},
    {"PSPrinter", Kind::Text, true, true},
    {"PrinterType", Kind::Int, true, false},
    {"PrintStyle", Kind::Int, true, false},
    {"PrinterPort", Kind::Int, true, false},
    {"BasicFontXScale", Kind::Real, true, true},
    {"BasicFontYScale", Kind::Real, true, true},
    {"BasicFontWidth", Kind::Real, true, true},
    {"BasicFontHeight", Kind::Real, true, true},
    {"BasicFontHeightCorr", Kind::Real, true, true},
    {"ViewerFontXScale", Kind::Real, true, true},
    {"ViewerFontYScale", Kind::Real, true, true},
    {"ViewerFontWidth", Kind::Real, true, true},
    {"ViewerFontHeight", Kind::Real, true, true},
    {"ViewerFontHeightCorr", Kind::Real, true, true},
};
constexpr int NRows = static_cast<int>(sizeof rows / sizeof rows[0]);

// The index is WindowSizeType minus 1: "Fullscreen" at index 2 is stored as 3, and valuetext
// subtracts 1 to find the name again.
const char* const SizeTypeNames[4] = {"Normal", "Minimal", "Fullscreen", "Exactly"};

// Kept by the settings operations only.
int PrinterType = 0;
// The screen the file last read was written for (-1 where it names none).
int WrittenForWidth = -1, WrittenForHeight = -1;

// The comparison is exact, so callers pass the key as the table spells it, not as the file does.
// They use the result without a null test: a new row of kind Int, ViewSize, Colour or Developer
// needs its own test here.
int* intfield(std::string_view key) {
  if (key == "DisplayWidth") return &w95.DisplayWidth;
  if (key == "DisplayHeight") return &w95.DisplayHeight;
  if (key == "DisplayColors" || key == "WindowColors") return &colors.WindowColors;
  if (key == "WindowWidth") return &w95.WindowWidth;
  if (key == "WindowHeight") return &w95.WindowHeight;
  if (key == "WindowX") return &w95.WindowX;
  if (key == "WindowY") return &w95.WindowY;
  if (key == "WindowViewWidth") return &w95.WindowViewWidth;
  if (key == "WindowViewHeight") return &w95.WindowViewHeight;
  if (key == "ColorWhite") return &colors.ColorWhite;
  if (key == "ColorBlack") return &colors.ColorBlack;
  if (key == "ColorGray") return &colors.ColorGray;
  if (key == "ColorLightGray") return &colors.ColorLightGray;
  if (key == "ColorWhiteGray") return &colors.ColorWhiteGray;
  if (key == "ColorGreen") return &colors.ColorGreen;
  if (key == "ColorYellow") return &colors.ColorYellow;
  if (key == "ColorLightYellow") return &colors.ColorLightYellow;
  if (key == "ColorRed") return &colors.ColorRed;
  if (key == "DelejKontroly") return &worksp.DelejKontroly;
  if (key == "PrinterType") return &PrinterType;
  if (key == "PrintStyle") return &worksp.PrintStyle;
  if (key == "PrinterPort") return &worksp.PrinterPort;
  return nullptr;
}

// Used both to fill in the defaults and to leave unchanged colours out of the file. Changing a
// number here therefore also changes the colour a user gets from a file without a line for it.
int colourdefault(std::string_view key) {
  if (key == "ColorWhite") return 0;
  if (key == "ColorBlack") return 223;
  if (key == "ColorGray") return 224;
  if (key == "ColorLightGray") return 240;
  if (key == "ColorWhiteGray") return 7;
  if (key == "ColorGreen") return 95;
  if (key == "ColorYellow" || key == "ColorLightYellow") return 63;
  // Reached by ColorRed, the one Colour row not tested above.
  return 31;
}

float* realfield(std::string_view key) {
  if (key == "BasicFontXScale") return &w95.BasicFontXScale;
  if (key == "BasicFontYScale") return &w95.BasicFontYScale;
  if (key == "BasicFontWidth") return &w95.BasicFontWidth;
  if (key == "BasicFontHeight") return &w95.BasicFontHeight;
  if (key == "BasicFontHeightCorr") return &w95.BasicFontHeightCorr;
  if (key == "ViewerFontXScale") return &w95.ViewerFontXScale;
  if (key == "ViewerFontYScale") return &w95.ViewerFontYScale;
  if (key == "ViewerFontWidth") return &w95.ViewerFontWidth;
  if (key == "ViewerFontHeight") return &w95.ViewerFontHeight;
  // Reached by ViewerFontHeightCorr; a new Real row without its own test would share this field.
  return &w95.ViewerFontHeightCorr;
}

std::string* textfield(std::string_view key) {
  if (key == "EditorCommand") return &worksp.EditorCommand;
  if (key == "DosShellCommand") return &worksp.DosShellCommand;
  if (key == "XShapeCommand") return &worksp.XShapeCommand;
  if (key == "TmpDir") return &worksp.TmpDir;
  if (key == "GraphicCommand") return &worksp.GraphicCommand;
  // Reached by PSPrinter; a new Text row without its own test would share this field.
  return &worksp.PSPrinter;
}

// A path setting lives in two fields, the program's name and its directory. setfrom splits the
// text into them and valuetext joins them again.
void pathfields(std::string_view key, std::string*& name, std::string*& dir) {
  if (key == "SIR2002Command") {
    name = &worksp.Sir2002Name;
    dir = &worksp.Sir2002Dir;
  } else if (key == "ExpoCommand") {
    name = &worksp.ExpoName;
    dir = &worksp.ExpoDir;
  } else if (key == "Expo2004Command") {
    name = &worksp.Expo2004Name;
    dir = &worksp.Expo2004Dir;
  } else {
    // SIRCommand and SIR97Command both come here and share these fields: on reading the later line
    // wins, on writing both lines carry the same path.
    name = &worksp.Sir97Name;
    dir = &worksp.Sir97Dir;
  }
}

// The field's present size is the length given to tofield, so a field must have its full width
// before the first store.
void store(std::string& field, std::string_view value) { field = tofield(value, static_cast<int>(field.size())); }

// Exactly one separator at the end.
std::string onesep(std::string_view dir) {
  std::string d = usedtext(dir);
  while (!d.empty() && d.back() == '/') d.pop_back();
  // An empty text would give "/", the root folder, so both callers test for a blank setting before
  // they call.
  return d + "/";
}

// The session's temporary folder: the setting with its separator; the run's own folder under
// $TMPDIR when the setting is blank or names a folder that cannot serve.
// The folder sessiontmpdir chose and the setting it chose it for: a file written while the
// session keeps that folder keeps the setting.
std::string tmpsession, tmpsetting;

// Replaces the setting in TmpDir by the folder used for this run. It has to come after the file is
// read, and after a new file is written, because until then TmpDir must hold the setting itself.
void sessiontmpdir() {
  const std::string set = usedtext(worksp.TmpDir);
  // Remembered before the store below overwrites the field; valuetext writes this text back while
  // TmpDir still equals tmpsession.
  tmpsetting = set.empty() ? "" : onesep(set);
  tmpsession = tmpdirfor(set);
  store(worksp.TmpDir, tmpsession);
}

void defaults() {
  windowdefaults();
  // Half the display's colours, at most 128: 256 or more give 128, 16 give 8.
  colors.WindowColors = std::min(128, w95.DisplayColors / 2);
  // Taking the numbers from colourdefault keeps them equal to those valuetext compares with when
  // it leaves out a default colour.
  for (const Row& r : rows)
    if (r.kind == Kind::Colour) *intfield(r.key) = colourdefault(r.key);
  // These four colours have no row in the table, so the file neither changes nor records them.
  colors.ColorBlue = 160;
  colors.ColorCyan = 127;
  colors.ColorPurple = 190;
  colors.ColorKhaki = 70;
  store(worksp.EditorCommand, "sensible-editor");
  store(worksp.DosShellCommand, "x-terminal-emulator");
  for (std::string* f : {&worksp.XShapeCommand, &worksp.GraphicCommand, &worksp.PSPrinter, &worksp.Sir97Name,
                         &worksp.Sir97Dir, &worksp.Sir2002Name, &worksp.Sir2002Dir, &worksp.ExpoName,
                         &worksp.ExpoDir, &worksp.Expo2004Name, &worksp.Expo2004Dir})
    store(*f, "");
  // Blank stands for no folder chosen; sessiontmpdir passes that on to tmpdirfor.
  store(worksp.TmpDir, "");
  grc.UseViewer = true;
  worksp.DelejKontroly = 0;
  worksp.PrintStyle = 10;
  worksp.PrinterPort = 1;
  PrinterType = 0;
  w95.BasicFontXScale = 0.85f;
  w95.BasicFontYScale = 0.65f;
  w95.ViewerFontXScale = 0.59f;
  w95.ViewerFontYScale = 0.45f;
  w95.BasicFontWidth = w95.BasicFontHeight = w95.BasicFontHeightCorr = 0.f;
  w95.ViewerFontWidth = w95.ViewerFontHeight = w95.ViewerFontHeightCorr = 0.f;
  store(worksp.DisplayColorMode, "PCcol");
  worksp.PrinterChosen = false;
}

// Sets the field of ROW from the line; the value begins right after the colon at (1-based) K.
void setfrom(const Row& row, const std::string& line, int k) {
  std::string_view key = row.key;
  switch (row.kind) {
    case Kind::Int:
    case Kind::ViewSize:
    case Kind::Colour:
    case Kind::Developer:
    case Kind::Viewer: {
      int v = 0, ich = 0, pos = k;
      sttoint(line, pos, &v, 1, false, ich);
      // A number that cannot be read leaves the field at its default or at the value of an earlier
      // line.
      if (ich != 0) return;
      // Only 1 turns the viewer on; 0 and other numbers turn it off.
      if (row.kind == Kind::Viewer) grc.UseViewer = v == 1;
      else *intfield(key) = v;
      return;
    }
    case Kind::Real: {
      float v = 0;
      int ich = 0, p = k;
      sttoreal(line, p, &v, 1, false, ich);
      if (ich == 0) *realfield(key) = v;
      return;
    }
    case Kind::SizeType: {
      // k serves here as the 0-based index after the colon: in "vorn2000.WindowSizeType: Exactly"
      // the colon has index 23, k is 24, and the value starts with the blank.
      std::string v = line.substr(static_cast<size_t>(k));
      zhusti(v);
      uprat(v);
      std::string name = usedtext(v);
      // A name that matches none of the four leaves WindowSizeType as it was.
      for (int i = 0; i < 4; ++i)
        if (name == SizeTypeNames[i]) w95.WindowSizeType = i + 1;
      return;
    }
    case Kind::Text:
    case Kind::Path: {
      std::string v = line.substr(static_cast<size_t>(k));
      skrtniprvnimezery(v);
      if (row.kind == Kind::Path) {
        std::string name, dir, *fname, *fdir;
        extractfilename(usedtext(v), name);
        extractdirectory(usedtext(v), dir);
        pathfields(key, fname, fdir);
        store(*fname, name);
        store(*fdir, dir);
      } else if (key == "TmpDir") {
        // A blank value stays blank instead of becoming "/", so sessiontmpdir can still tell that
        // no folder was chosen.
        store(worksp.TmpDir, usedtext(v).empty() ? std::string() : onesep(v));
      } else {
        store(*textfield(key), v);
      }
      return;
    }
  }
}

std::string compact(std::string s) {
  zdrcnicisla(s, 1);
  return usedtext(s);
}

// The value text of ROW as the writer puts it; false when the row makes no line.
bool valuetext(const Row& row, std::string& value) {
  std::string_view key = row.key;
  switch (row.kind) {
    case Kind::Int:
    case Kind::ViewSize:
    case Kind::Colour:
    case Kind::Developer: {
      int v = *intfield(key);
      if (row.kind == Kind::ViewSize && v <= 0) return false;
      // No line means the default on the next read: ColorBlack at 223 is left out, at 224 it is
      // written.
      if (row.kind == Kind::Colour && v == colourdefault(key)) return false;
      // Only 1 is saved; with another value the key does not appear in the file.
      if (row.kind == Kind::Developer && v != 1) return false;
      std::string s;
      recwrite("(i15)", {v}, s);
      value = compact(s);
      return true;
    }
    case Kind::Real: {
      std::string s;
      recwrite("(f15.6)", {*realfield(key)}, s);
      value = compact(s);
      return true;
    }
    case Kind::SizeType: {
      int t = w95.WindowSizeType;
      // A number outside 1 to 4 gives a line with an empty value instead of an index outside the
      // names.
      value = (t >= 1 && t <= 4) ? SizeTypeNames[t - 1] : "";
      return true;
    }
    case Kind::Viewer:
      value = grc.UseViewer ? "1" : "0";
      return true;
    case Kind::Text:
      value = usedtext(*textfield(key));
      // The run's own temporary folder is no setting: the setting that gave it is kept.
      if (key == "TmpDir" && !tmpsession.empty() && value == tmpsession) value = tmpsetting;
      return true;
    case Kind::Path: {
      std::string *name, *dir;
      pathfields(key, name, dir);
      std::string d = usedtext(*dir);
      value.clear();
      // The separator is added only where it is missing: "/opt" and "/opt/" with the name "expo"
      // both give "/opt/expo".
      if (!d.empty()) value = d + (d.back() == '/' ? "" : "/") + usedtext(*name);
      return true;
    }
  }
  return false;
}

std::string settingline(std::string_view key, std::string_view value) {
  // The prefix has 9 characters, so a key cut to 247 fills the 256 of a line at most. A long value
  // loses its end: "vorn2000.TmpDir: " takes 17 characters and leaves 239 for the folder.
  std::string line = "vorn2000." + std::string(key.substr(0, 247)) + ": " + std::string(value);
  if (line.size() > 256) line.resize(256);
  return usedtext(line);
}

// Nothing here opens this unit; the trace is written only while it is already open and DebugTrace
// is set.
constexpr int TraceUnit = 44;

void trace(std::string_view line) {
  if (baskeys.DebugTrace && unitopened(TraceUnit)) unitwriterecord(TraceUnit, line);
}

// Traces the lines writefile would make from the present fields, also after a read. Keys that are
// read but not written therefore do not show up in the trace.
void tracesettings(const char* header, std::string_view file) {
  if (!baskeys.DebugTrace || !unitopened(TraceUnit)) return;
  trace(std::string(header) + " \"" + usedtext(file) + "\"");
  std::string value;
  for (const Row& r : rows)
    if (r.written && valuetext(r, value)) trace(settingline(r.key, value));
  trace("PARAMS - end");
}

// Ends the run and does not return; with graphics on, the error is first shown in the window.
// Callers rely on this and go on without an error path of their own.
[[noreturn]] void fail(std::string_view line1, std::string_view line2) {
  if (!baskeys.GraphicsOn) fesystemmessagestop(line1, line2);
  fechybne(-1.f, -1.f, line1, line2, 0, 1);
  fesystemmessagestop(line1, line2);
}

[[noreturn]] void readfailure() {
  fail("Vorn2000.ini : reading error", "Please check if the file exist and has proper attributes");
}

// The folder of the settings is missing or cannot be written: the installation's named as such.
[[noreturn]] void inaccessible(const std::string& folder) {
  // The message depends on two questions: whether the folder is the installation's, and whether it
  // exists at all. An existing folder is reported as read-only.
  std::error_code ec;
  const std::string inst = usedtext(worksp.InstallDir);
  const auto same = [](const std::string& a, const std::string& b) {
    // Appending an empty part gives both paths a final separator, so "/opt/vorn" and "/opt/vorn/"
    // compare equal. The comparison works on the text alone: two paths that meet through a link
    // count as different.
    return (std::filesystem::path(a) / "").lexically_normal() == (std::filesystem::path(b) / "").lexically_normal();
  };
  // An empty folder also stands for the installation; fevornini passes one in batch mode.
  const bool install = folder.empty() || same(folder, inst);
  // With the error code a failed lookup counts as no folder instead of throwing.
  if (!std::filesystem::is_directory(install ? inst : folder, ec)) {
    if (install)
      fail("VORNDIR names no folder: \"" + inst + "\"",
           "Please set VORNDIR to the installation folder (a copy of source/ and bmp/)");
    fail("The settings folder \"" + folder + "\" cannot be made", "The program keeps its settings and history there");
  }
  if (install)
    fail("The installation \"" + inst + "\" is read-only",
         "Without a home the program keeps its settings and history there: make it writable");
  fail("The settings folder \"" + folder + "\" is read-only",
       "The program writes its settings and history there: make it writable");
}

// Saves the rows marked as written, in table order. The old file stays whole until the final
// rename, and a failure ends the run, so a return means the file was saved.
void writefile(std::string_view file) {
  std::string name = usedtext(file);
  // The user's folder is made on the first write.
  std::error_code made;
  // A failure to make the folder is not tested here: the open below then fails too, and
  // inaccessible finds the message that fits.
  if (const auto parent = std::filesystem::path(name).parent_path(); !parent.empty())
    std::filesystem::create_directories(parent, made);
  const std::string copy = besidecopy(name);
  int unit = nextlogicnumber();
  if (unit < 0 || unitopen(unit, copy, UnitForm::Formatted, "replace") != UnitOk) {
    unitclose(unit);
    inaccessible(std::filesystem::path(name).parent_path().string());
  }
  tracesettings("PARAMS - as written to", name);
  std::string value;
  for (const Row& r : rows) {
    if (!r.written || !valuetext(r, value)) continue;
    if (unitwriterecord(unit, settingline(r.key, value)) != UnitOk) {
      unitclose(unit, true);
      fail("Vorn2000.ini : writing error", "Please check if the file is not protected or \"read only\"");
    }
  }
  // A write error may show only when the unit is closed, so the copy replaces the file only after
  // a good close.
  if (unitclose(unit) != UnitOk) {
    std::remove(copy.c_str());
    fail("Vorn2000.ini : writing error", "Please check if the file is not protected or \"read only\"");
  }
  std::error_code ec;
  // The rename replaces an existing file in one step, which needs the copy on the same file
  // system, hence beside the target.
  std::filesystem::rename(copy, name, ec);
  if (ec) {
    std::remove(copy.c_str());
    fail("Vorn2000.ini : writing error", "Please check if the file is not protected or \"read only\"");
  }
}

// Applies the lines of the file to the fields. Keys the file does not name keep their values, so
// defaults must have run before; of two lines with the same key the later one wins. A file that
// cannot be read ends the run.
void readfile(std::string_view file) {
  std::string name = usedtext(file);
  int unit = nextlogicnumber();
  if (unit < 0 || unitopen(unit, name, UnitForm::Formatted, "old") != UnitOk) readfailure();
  std::string record;
  for (;;) {
    int rc = unitreadrecord(unit, record);
    if (rc == UnitEnd) break;
    if (rc != UnitOk) {
      unitclose(unit);
      readfailure();
    }
    // Cut to the same 256 characters that settingline allows a line.
    if (record.size() > 256) record.resize(256);
    if (record.empty() || record[0] == '#') continue;
    std::string lower = record;
    mala(lower);
    if (lower.find("vorn2000.") == std::string::npos) continue;
    // In "vorn2000.TmpDir: /tmp/a" the dot has index 8 and the colon 15, so the key is the 6
    // characters from index 9. Only the first colon counts; later ones belong to the value.
    size_t dot = record.find('.');
    size_t colon = record.find(':');
    if (colon == std::string::npos || colon < dot) continue;
    std::string key = record.substr(dot + 1, colon - dot - 1);
    for (const Row& r : rows) {
      // The file may spell the key in any case; from here on the row's own spelling is used, which
      // the exact comparisons of the field functions need. A key without a row is ignored.
      if (!eqigcase(key, r.key)) continue;
      if (r.read) {
        setfrom(r, record, static_cast<int>(colon) + 1);
      } else if (int* screen = eqigcase(r.key, "DisplayWidth")    ? &WrittenForWidth
                               : eqigcase(r.key, "DisplayHeight") ? &WrittenForHeight
                                                                   : nullptr) {
        int v = 0, ich = 0, pos = static_cast<int>(colon) + 1;
        sttoint(record, pos, &v, 1, false, ich);
        // Kept apart from w95, so the size of the present screen is not overwritten by the one the
        // file was written for.
        if (ich == 0) *screen = v;
      }
      break;
    }
  }
  unitclose(unit);
  tracesettings("PARAMS - as read from", name);
}

std::string installationini() { return usedtext(worksp.InstallDir) + "Vorn2000.ini"; }

bool present(std::string_view file) {
  // The flag is put back afterwards, so merely asking whether a file exists does not change the
  // error state the caller sees.
  int saved = units.ErrFlag;
  bool exists = existfile(file);
  units.ErrFlag = saved;
  return exists;
}

}  // namespace

bool vorniniwrittenfor(int& width, int& height) {
  width = WrittenForWidth;
  height = WrittenForHeight;
  // One known size is enough for true; the other may still be -1, so callers have to look at each.
  return width >= 0 || height >= 0;
}

// Chooses the user's own settings file, or the installation's when the user has no home folder.
std::string vorninifile() {
  const std::string folder = userconfigfolder();
  return folder.empty() ? installationini() : folder + "Vorn2000.ini";
}

void fevornini(int mode, std::string_view file) {
  // A run without a display leaves the settings as they are.
  if (mode == 1 && baskeys.BatchMode) return;
  if (mode == 0) {
    // Defaults come before any reading, because a file need not name every key and a missing one
    // must not keep an older value.
    defaults();
    WrittenForWidth = WrittenForHeight = -1;
    // The installation's settings are the first default of a user's own file.
    const std::string inst = installationini();
    // Read only while the user's own file does not exist; outside batch mode writefile below then
    // saves these values as that new file. The first test skips this when both names mean the same
    // file.
    if (usedtext(file) != inst && !present(file) && present(inst)) readfile(inst);
    if (present(file)) {
      readfile(file);
      sessiontmpdir();
      return;
    }
    // A batch run creates no settings file: it goes on with the defaults and whatever the
    // installation's file gave, but it does need an installation folder.
    if (baskeys.BatchMode) {
      std::error_code ec;
      if (!std::filesystem::is_directory(usedtext(worksp.InstallDir), ec)) inaccessible("");
      sessiontmpdir();
      return;
    }
    // Written before sessiontmpdir runs, while TmpDir still holds the setting and not the folder
    // of this run.
    writefile(file);
    sessiontmpdir();
    return;
  }
  writefile(file);
}

// Changes one setting directly in the file. Other lines, including comments and unknown keys, are
// carried over as text without trailing blanks, where writefile would drop them. A failure to open
// or write returns silently and leaves the old file in place.
void ferewritevornini(std::string_view key, std::string_view value) {
  std::string name = vorninifile();
  std::string search = "vorn2000." + std::string(key.substr(0, 247)) + ":";
  // The outer usedtext removes the blank after the colon when the value is empty.
  std::string newline = usedtext(search + " " + usedtext(value));
  if (newline.size() > 256) newline.resize(256);
  // The colon is part of the compared length, so a key does not match a longer one that starts
  // alike: "vorn2000.TmpDir:" has 16 characters and differs from "vorn2000.TmpDirX:" at the last.
  size_t l = usedpart(search).size();
  // The lines are read first, then written to a copy that replaces the file.
  std::vector<std::string> lines;
  int unit = nextlogicnumber();
  if (unit < 0 || unitopen(unit, name, UnitForm::Formatted, "old") != UnitOk) {
    unitclose(unit);
    return;
  }
  std::string record;
  while (unitreadrecord(unit, record) == UnitOk) {
    if (record.size() > 256) record.resize(256);
    lines.push_back(usedtext(record));
  }
  unitclose(unit);
  bool written = false;
  for (auto& line : lines) {
    if (!written && line.size() >= l && eqigcase(line.substr(0, l), newline.substr(0, l))) {
      line = newline;
      written = true;
    }
  }
  // A key the file does not hold yet is added at the end.
  if (!written) lines.push_back(newline);
  const std::string copy = besidecopy(name);
  unit = nextlogicnumber();
  if (unit < 0 || unitopen(unit, copy, UnitForm::Formatted, "replace") != UnitOk) {
    unitclose(unit);
    return;
  }
  bool ok = true;
  // After the first failed record ok stays false and no further line is written.
  for (const auto& line : lines) ok = ok && unitwriterecord(unit, line) == UnitOk;
  // unitclose stands first so that it runs even when ok is already false; the other way round the
  // unit would stay open.
  ok = unitclose(unit) == UnitOk && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(copy, name, ec);
  // The copy is removed after a failed write, close or rename, so none is left beside the file.
  if (!ok || ec) std::remove(copy.c_str());
}

}  // namespace vorn
