// Outside programs: the editor, the command shell, the drawing program and plain commands.
// A command line is split into words at blanks (double or single quotes group a word and are
// removed) and the program is started directly, never through a shell; a file or directory
// that the system adds is always one word of its own. A command that ends with "&" is started
// without waiting (the "&" removed); any other is waited for and the window is then drawn
// again from the off-screen canvas. A command that cannot be started has no effect; the
// editor and the shell then show an Error naming the program and its setting. From the
// program's window a terminal program (an editor such as "vi" or "sensible-editor", a shell)
// runs inside "x-terminal-emulator".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The words of a command line (at most its first 256 characters).
std::vector<std::string> splitcommand(std::string_view cmd);
// Starts the program of args[0] with the rest as its arguments; wait: until it has ended,
// then the window is drawn again. False when it could not be started.
bool fesystemwords(const std::vector<std::string>& args, bool wait);
// Runs the command line cmd (a trailing "&": without waiting).
void fesystem(std::string_view cmd);
// Opens file in the editor of EditorCommand (blank: $VISUAL, else "xdg-open") and waits until
// the editor is closed, whatever nowait says; "xdg-open", which ends at once, is followed in the
// window by a box that waits for the user's OK.
void feedit(std::string_view file, bool nowait);
// Opens the command shell of DosShellCommand; its first "%p" becomes the current directory.
void feshell();
// Starts the drawing program of GraphicCommand on file (a path; enclosing double quotes are
// removed). The ATOMS program ("cpatoms" in the command) gets no file, the user is told instead.
void fegraphicviewer(std::string_view file);
// cmd = 240 blanks: no print command on this platform.
void feprikaz(std::string& cmd, std::string_view file, int kind);

}  // namespace vorn
