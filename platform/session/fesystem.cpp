#include "platform/session/fesystem.h"

#include <algorithm>

#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/kit/kit.h"
#include "platform/session/feosvariable.h"
#include "platform/messages/messages.h"
#include "platform/blocks/w95.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

constexpr std::size_t CommandLength = 256;

// Removes a final "&" (after trailing blanks); true when there was one.
bool nowaitmark(std::string& cmd) {
  cmd = std::string(usedpart(cmd));
  if (cmd.empty() || cmd.back() != '&') return false;
  cmd.pop_back();
  cmd = std::string(usedpart(cmd));
  return true;
}

// Programs that need a terminal of their own: from the program's window they run inside one.
// The shells count only where a shell is asked for (as an editor command "sh" runs a script).
bool terminalprogram(std::string_view program, bool shell) {
  const std::size_t slash = program.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
  static const char* const editors[] = {"sensible-editor", "editor", "vi",  "vim",   "nvim",   "nano", "pico",
                                        "joe",             "jed",    "ne",  "micro", "mcedit", "emacs-nox", "mg"};
  static const char* const shells[] = {"sh", "bash", "dash", "zsh", "ksh", "csh", "tcsh", "fish"};
  for (const char* n : editors)
    if (name == n) return true;
  if (shell)
    for (const char* n : shells)
      if (name == n) return true;
  return false;
}

// The program of a command in a window of its own: a terminal program inside the desktop's
// terminal emulator when the program runs in its window.
std::vector<std::string> inwindow(std::vector<std::string> args, bool shell) {
  if (baskeys.GraphicsOn && !args.empty() && terminalprogram(args[0], shell))
    args.insert(args.begin(), {"x-terminal-emulator", "-e"});
  return args;
}

// The desktop's opener hands the file to the editor and ends at once.
bool handsover(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  return (slash == std::string_view::npos ? program : program.substr(slash + 1)) == "xdg-open";
}

// An Error naming what could not be started, the program or the terminal it was to run in,
// and the field of the Preferences dialog that names the program.
void notstarted(const std::vector<std::string>& words, const std::string& program, std::string_view field) {
  const std::string where = "Tools -> Preferences, \"" + std::string(field) + "\"";
  if (!words.empty() && words[0] != program)
    fechybne(-1.f, -1.f, "the terminal \"" + words[0] + "\" needed to run \"" + program + "\" could not be started",
             "install a terminal emulator, or name a program with a window of its own in " + where, 0, 2);
  else
    fechybne(-1.f, -1.f, "the program \"" + program + "\" could not be started", "name another one in " + where, 0, 2);
}

std::string trimquotes(std::string_view s) {
  std::string t(usedpart(s));
  const std::size_t a = t.find_first_not_of(' ');
  t = a == std::string::npos ? std::string() : t.substr(a);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return t;
}

}  // namespace

std::vector<std::string> splitcommand(std::string_view cmd) {
  const std::string_view line = cmd.substr(0, std::min(cmd.size(), CommandLength));
  std::vector<std::string> words;
  std::string word;
  bool inword = false;
  char quote = 0;
  for (char c : line) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      else word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inword = true;
    } else if (c == ' ' || c == '\t') {
      if (inword) words.push_back(word);
      word.clear();
      inword = false;
    } else {
      word += c;
      inword = true;
    }
  }
  if (inword) words.push_back(word);
  return words;
}

bool fesystemwords(const std::vector<std::string>& args, bool wait) {
  if (args.empty() || args[0].empty()) return false;
  ioscommand(args, wait ? 2 : 0);
  const bool started = infoerror(1) == 0;
  // Whatever the program covered is drawn again.
  if (wait && baskeys.GraphicsOn && w95.CanvasBitmap != 0) wbitmapput(w95.CanvasBitmap, 0);
  return started;
}

void fesystem(std::string_view cmd) {
  std::string c(cmd.substr(0, std::min(cmd.size(), CommandLength)));
  const bool nowait = nowaitmark(c);
  fesystemwords(splitcommand(c), !nowait);
}

void feedit(std::string_view file, bool /*nowait*/) {
  std::string c(usedpart(worksp.EditorCommand));
  nowaitmark(c);
  std::vector<std::string> args = splitcommand(c);
  // No editor set: the user's visual editor, else the desktop's program for the file.
  if (args.empty()) {
    std::string visual;
    feosvariable("VISUAL", visual);
    args = splitcommand(visual);
    if (args.empty()) args = {"xdg-open"};
  }
  const std::string program = args[0];
  args.emplace_back(usedpart(file));
  const std::vector<std::string> words = inwindow(args, false);
  if (!fesystemwords(words, true)) {
    notstarted(words, program, "Editor name");
  } else if (handsover(program) && baskeys.GraphicsOn) {
    // The file is read back when this returns: the user says when the editing is done.
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("The file is open in the desktop's editor: save it and close the editor,", 75);
    infow.TextInfo(2) = tofield("then press OK to go on.", 75);
    feinfoout(-1.f, -1.f, "INFORMATION");
  }
}

void feshell() {
  std::string c(usedpart(worksp.DosShellCommand));
  const bool nowait = nowaitmark(c);
  std::vector<std::string> args = splitcommand(c);
  const std::string dir(usedpart(baskeys.CurrentDir));
  // Only the first "%p"; the directory stays inside its word, however it is spelled.
  for (std::string& a : args) {
    const std::size_t p = a.find("%p");
    if (p == std::string::npos) continue;
    a.replace(p, 2, dir);
    break;
  }
  if (args.empty()) return;
  const std::string program = args[0];
  const std::vector<std::string> words = inwindow(args, true);
  if (!fesystemwords(words, !nowait)) notstarted(words, program, "Shell command");
}

void fegraphicviewer(std::string_view file) {
  std::string c(usedpart(worksp.GraphicCommand));
  std::string lower = c;
  mala(lower);
  const bool atoms = lower.find("cpatoms") != std::string::npos;
  const std::string path = trimquotes(file);
  if (atoms) {
    infow.NInfo = 3;
    infow.TextInfo(1) = tofield("VORN2000 will now start the ATOMS program to draw your structure.", 75);
    infow.TextInfo(2) = tofield("The pre-prepared CIF file named: " + path.substr(0, std::min<std::size_t>(path.size(), 42)), 75);
    infow.TextInfo(3) = tofield("can be read in by the internal import command.", 75);
    feinfoout(-1.f, -1.f, "INFORMATION");
  }
  const bool nowait = nowaitmark(c);
  std::vector<std::string> args = splitcommand(c);
  if (!atoms && !args.empty()) args.push_back(path);
  fesystemwords(args, !nowait);
}

void feprikaz(std::string& cmd, std::string_view /*file*/, int /*kind*/) { cmd = std::string(240, ' '); }

}  // namespace vorn
