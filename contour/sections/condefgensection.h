// Definition dialog of a general section (three points, step, scope and shift), with the
// named planes of the "contour" block picked, renamed and deleted.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Text of a deleted plane in the rename dialog.
inline const std::string ConDeletedPlane(20, '-');

// ich 0 after OK with the frame built; non-zero after a cancel or a plane not properly
// defined. atom: the first point proposed (blank for none); mode 1 adds the atom cutoff.
void condefgensection(std::string_view atom, int mode, int& ich);

// The definition defaults: kinds 0, points undefined, step -1111, scope (2, 2, 0),
// shift (1, 1, 0).
void congensectiondefaults();
// Points 2 and 3 brought in line with point 1: given by atom or coordinates their differences
// follow, given by a difference their coordinates follow.
void congensectionfollow();
// The shift after the scope field changed: half the new scope when the shift field is blank
// or was half the remembered scope; remembered is updated as the dialog does.
void congensectionscope(const float* scope, bool shiftblank, float* shift, float* remembered);
// The command file with plane i renamed to names[i - 1] (20 characters; the deleted text
// drops the plane with its lines up to "endplane"); the names of conplane follow. true when
// the file changed (it then replaces .l51), false when it stayed (the copy .l52 is deleted).
bool conrenameplanes(const std::vector<std::string>& names);

}  // namespace vorn
