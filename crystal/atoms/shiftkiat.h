// Refinement keys of an atom record or a molecular-position record that changes length:
// the records behind it move so that the key vector stays gap-free, the record indices
// follow, and with keepkeysmode 0 the record's own keys carry over group by group.
// Elements that a resize adds start at 0.
#pragma once

namespace vorn {

// The next ten arguments are the descriptors the atom will have; the atom's own fields are
// left to the caller. False (an Error, ErrFlag 1, nothing changed) when the atom records would
// reach into the keys of the molecule positions.
bool shiftkiat(int iat, int adptypenew, int adpextranew, int multordernew, int nw1, int nw2,
               int nw3, int nw4, int nw5, int nw6, int nw7, int keepkeysmode);
// j: the position code 20 (m - 1) + p; nposnew counts the translation and rotation waves.
void shiftkimol(int j, int tlsnew, int noccnew, int nposnew, int ntlsnew, int keepkeysmode);

// Cumulative group ends e(1..10) of an atom record and e(1..8) of a position record.
void atomkeygroups(int adptype, int adpextra, int multorder, const int* nw, int* ends);
void poskeygroups(int tls, int nocc, int npos, int ntls, int* ends);

}  // namespace vorn
