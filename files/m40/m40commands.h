// The commands block at the head of the structure-parameter file: "maxsc", the "ortho"
// definitions with their selection lines, and the "wave" combinations of the modulation
// vectors. Both routines work at the current position of the unit M40Unit.
#pragma once

namespace vorn {

enum M40CommandsResult : int {
  M40CommandsRead = 0,   // block read, or none (the file is then rewound)
  M40CommandsError = 1,  // a command refused with its message; ErrFlag 1
  M40CommandsEnded = 2   // the file ended inside the block: an empty model follows
};

// tisk 1 copies the messages to the listing. The phase current on entry is current on return.
int m40commandsread(int tisk);
// Writes the block when MaxSc > 6, an ortho definition exists or a wave differs from its
// default; ErrFlag 1 when a record cannot be written.
void m40commandswrite();

}  // namespace vorn
