#include "contour/constandins.h"

#include "main/standins.h"

namespace vorn {

void pcurves(int) { notbuilt("pcurves"); }
void conwritekeys() { notbuilt("conwritekeys"); }
void condrawatomsedit() { notbuilt("condrawatomsedit"); }
void makeent() { notbuilt("makeent"); }

}  // namespace vorn
