// Shared block `keys`: one 0/1 element per refinable parameter.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Keys {
  Arr1<int, MaxKeys> Key;  // the atom records start at element KeyAtomFirst
};
extern Keys keys;
void resetkeys();

}  // namespace vorn
