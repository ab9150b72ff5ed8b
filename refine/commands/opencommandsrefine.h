// Loading the "refine" block for editing and writing it back: the editing copy `nactic`,
// one keyword file per list command and the rest file (base_rest.tmp) with the lines of
// the twin and absorption keywords, which no dialog edits.
#pragma once

namespace vorn {

// Reads .m50, .m40 (atom names put right when they clash) and the block with messages
// silenced; ErrFlag 0 when the editing copy and the files are ready.
void opencommandsrefine();
// Writes the block back from the editing copy, the keyword files, the skip flags and the
// rest file; ich goes to dopiskeys.
void rewritecommandsrefine(int ich);
// The rest file out of the block of .l51.
void makezbytekfile();
// The developer's box shown when "reddynam" of the run values is not above 0.
void reddynamcheck();

}  // namespace vorn
