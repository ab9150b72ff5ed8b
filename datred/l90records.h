// The records of the work file open on unit 90, read once and kept while the file stays the
// same, so that the averaging and the common scales of several data sets read it only once.
#pragma once
#include <vector>

#include "datred/reflrecord.h"

namespace vorn {

// The records up to the end record; read from the file's start (one progress step each) unless
// the same file was read before. nullptr after a confirmed cancel.
const std::vector<ReflRecord>* l90records();
// The next call reads the file again.
void l90forget();

}  // namespace vorn
