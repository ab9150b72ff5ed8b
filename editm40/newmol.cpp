/*
 * Sets ich to 1, the non-zero result, before calling notbuilt.
 */
#include "editm40/newmol.h"

#include "main/standins.h"

namespace vorn {

void newmol(int& ich) {
  ich = 1;
  notbuilt("newmol");
}

}  // namespace vorn
