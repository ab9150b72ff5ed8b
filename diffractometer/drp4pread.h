// The peaks and the orientation matrix of a Bruker .p4p file open on a unit, into the held list.
#pragma once

namespace vorn {

// Peaks after the 2000th are not kept. Result 0 done; 1 a number that cannot be read, after
// its report.
int drp4pread(int unit);

}  // namespace vorn
