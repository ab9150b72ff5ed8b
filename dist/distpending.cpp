// The Dist routines that are not built yet answer with the stand-in error.
#include "dist/distat.h"
#include "dist/disttorpl.h"
#include "main/standins.h"

namespace vorn {

void distcoordinationtables() { notbuilt("coordination tables against t"); }

}  // namespace vorn
