// The displayed map written to a file for outside viewers: ASCII, stf, Dragon and JMAP3D.
#pragma once
#include <string>

namespace vorn {

// type: output type 7 ASCII, 8 stf, 9 Dragon, 10 JMAP3D, 100 added for all sections; the file
// is commhc.HcFileName. A cancel or a read error leaves no file.
void conexport(int type);
// The point-count line of the closing box: "All " n1 "x" n2 ... "=" total " points were copied ".
std::string conexportcount(const int* n, int nvalues, int total);

}  // namespace vorn
