#include "fourier/peaks.h"

#include "main/standins.h"

namespace vorn {

void peaks(int, int) { notbuilt("peaks"); }

}  // namespace vorn
