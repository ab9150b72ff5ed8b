// The global reset's handling of the basic data: the refusal of a later-edition structure,
// and the reading of .m50 when it changed since its snapshot.
#pragma once

namespace vorn {

// With .m50 present: crltestvorn2006. True when the structure was refused (its name is
// then blank) and the reset must end at once.
bool m50resetcheck();
// Without .m50 both title lines are blanked and the basic data take their defaults. With it,
// .m50 is read when it differs from its snapshot TmpM50 (ReadErrM50 after the read), and the
// snapshot is renewed.
void m50resetread();

}  // namespace vorn
