// The global reset's handling of the structure parameters: the default .m40 of a structure
// that has basic data only, and the reading of .m40 (and .m41) when they changed since their
// snapshots.
#pragma once

namespace vorn {

// Without .m40: the model takes its defaults and, when .m50 exists, the default .m40 (with a
// default .m41 when none exists) is written. With it, .m40 is read when it or, for a powder
// structure, .m41 differs from its snapshot; ReadErrM40 and ReadErrM41 follow the read and the
// snapshots are renewed. True when the atom names read are not unique: the reset then runs
// the names dialog.
bool m40resetread();

}  // namespace vorn
