// Atom records of the structure-parameter file: the main line, the displacement line with the
// ten basic keys, anharmonic terms, rfree, multipoles with their local system and the
// modulation waves; then the standard-uncertainty records. Both work at the current position
// of the unit M40Unit; parameters are numbered on from cm4.NextParam.
#pragma once

namespace vorn {

// Slots first..last of composite part part; posref 0 for independent atoms. klic 0 reads,
// any other value writes; tisk 1 echoes each atom read to the listing. ErrFlag 1 on a read
// or write error, 2 after a reported invalid atom.
void ioat(int first, int last, int part, int posref, int klic, int tisk);

// Standard uncertainties of slots first..last; 1 when the section is missing or short.
int ioats(int first, int last, int klic);

}  // namespace vorn
