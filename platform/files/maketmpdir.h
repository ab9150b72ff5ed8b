// The temporary directory: the run's own under $TMPDIR, made at start-up and removed at the end.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The run's own temporary folder, "$TMPDIR/vorn2000-<process id>/" (/tmp when TMPDIR is unset
// or blank).
std::string runtmpdir();
// The temporary folder for the setting set, with its separator: set when it is a folder that
// can be written or is made (one mkdir; its parent must exist), else the run's own (made
// quietly); a set folder that could not serve is kept for maketmpdir's Warning.
std::string tmpdirfor(std::string_view set);
// At start-up: the Warning of a set folder that could not serve (the run's own is used), and
// TmpDir made when it does not exist. When that fails, one Error names it and points to the
// Preferences; the run goes on, its screen areas then kept in memory only. False in that case.
bool maketmpdir();
// Makes the run's own folder quietly when it is not there (maketmpdir then names a failure).
void prepareruntmpdir();
// Removes the run's own folder with what is left in it, when this process made it or found it
// (also at the process's normal end).
void removeruntmpdir();

}  // namespace vorn
