// The keyword header of Siemens P4 data files and of the ".p4p" files of Bruker CCD data.
#pragma once

namespace vorn {

// The header at the top of the P4 data file on unit 71; the unit is left after "data".
void ctip4();
// The header of the ".p4p" file beside the data file, on unit 72.
void ctibrukerccd();

}  // namespace vorn
