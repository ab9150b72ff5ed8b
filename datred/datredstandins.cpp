/*
 * Each tool does no work and passes its own name to notbuilt.
 */
#include "datred/datredstandins.h"

#include "main/standins.h"

namespace vorn {

void morfcryst() { notbuilt("morfcryst"); }
void runxshape() { notbuilt("runxshape"); }

}  // namespace vorn
