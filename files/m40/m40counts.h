// The count records of the structure-parameter file: per phase one line of the independent
// atoms and molecules of each composite part, the ADP kind and the rotation kind, then one
// line per molecule with its numbers of atoms and positions. Works at the current position of
// the unit M40Unit.
#pragma once

namespace vorn {

// klic 0 reads the counts of every phase and sums them over the phases; any other value
// writes them. ErrFlag 1 on a read or write error (no message: the caller reports the read
// error) and, with its message, when the molecules or atoms of all phases exceed their
// limits. The phase current on entry is current on return.
void m40counts(int klic, int tisk);

}  // namespace vorn
