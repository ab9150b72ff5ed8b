// The temporary directory: the run's own under $TMPDIR, made at start-up and removed at the end.
#pragma once
#include <string>

namespace vorn {

// The run's own temporary folder, "$TMPDIR/vorn2000-<process id>/" (/tmp when TMPDIR is unset
// or blank).
std::string runtmpdir();
// Makes TmpDir when it does not exist (one mkdir; its parent must exist). When a folder set by
// the user cannot be made or written, a Warning names it and the run's own folder is used;
// when that fails too, one Error names it and points to the Preferences; the run goes on, its
// screen areas then kept in memory only. False in that case.
bool maketmpdir();
// Makes the run's own folder quietly when it is not there (maketmpdir then names a failure).
void prepareruntmpdir();
// Removes the run's own folder with what is left in it, when this process made it or found it
// (also at the process's normal end).
void removeruntmpdir();

}  // namespace vorn
