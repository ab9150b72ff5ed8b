/*
 * Asks unitopened afresh on each call and reserves nothing, so a number handed out stays free
 * until it is opened.
 */
#include "platform/files/unitnumbers.h"

#include "platform/files/fileunits.h"

namespace vorn {

int nextlogicnumber() {
  for (int k = 10; k <= 39; ++k)
    if (!unitopened(k)) return k;
  return -1;
}

void closeifopened(int unit) {
  if (unit >= 1 && unitopened(unit)) unitclose(unit);
}

void closeallfiles() {
  for (int k = 40; k <= 99; ++k) closeifopened(k);
}

}  // namespace vorn
