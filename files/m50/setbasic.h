// Defaults of a fresh structure: basic data, structure model and powder profile, and the
// refusal of a structure written by the later edition.
#pragma once

namespace vorn {

// Basic data at their defaults; M50Lack = 11110.
void setbasicm50();
// Empty structure model. k = 0 resets a whole structure: a powder structure also gets
// setbasicm41. Returns with the KPhase it found.
void setbasicm40(int k);
// Powder-profile defaults; leaves the last phase it visited current.
void setbasicm41();
// Data-reduction basic data from the structure's basic data (data taken from .m50, its cell,
// modulation vectors and orientation), written to .m94; a blank formula is built from the
// types, and without .m50 the group symbol becomes "???".
void setbasicm94();
// A .m50 whose first word is "version" is refused: message, work files deleted, name blanked.
void crltestvorn2006();

}  // namespace vorn
