// Common scales of the data sets of the work file .l90 (unit 90): the scale of every set
// against data set 1 from their common reflections, and the copy of the file on the scale of
// set 1 into .l91 (unit 91).
#pragma once

namespace vorn {

// Only reflections with I >= ScaleLevel sig(I) take part; kept for the whole run.
extern float ScaleLevel;

// mode 0 the dialog, 1 the reference list of set 1, 2 the scale of set iset, 3 the copy.
// ierr 0 on success, 1 stop (too few common reflections, cancel, Esc), 2 indices too large.
void em9makescales(int iset, int mode, int& ierr);

}  // namespace vorn
