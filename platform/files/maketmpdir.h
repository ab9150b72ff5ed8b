// The temporary directory at start-up.
#pragma once

namespace vorn {

// Makes TmpDir when it does not exist (one mkdir; its parent must exist). When that fails, or
// TmpDir is not a directory, one Error names it and points to the Preferences; the run goes
// on, its screen areas then kept in memory only. False in that case.
bool maketmpdir();

}  // namespace vorn
