/*
 * The mode is ignored; the call only passes the routine's name to notbuilt.
 */
#include "contour/constandins.h"

#include "main/standins.h"

namespace vorn {

void pcurves(int) { notbuilt("pcurves"); }

}  // namespace vorn
