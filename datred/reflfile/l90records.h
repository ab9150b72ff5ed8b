// The records of the work file open on unit 90, read once and kept while the file stays the
// same, so that the averaging and the common scales of several data sets read it only once.
#pragma once
#include <span>

#include "datred/reflfile/reflrecord.h"

namespace vorn {

// The records up to the end record; read from the file's start (one progress step each) unless
// the same file was read before. false, with ierr 1 and no records, after a confirmed cancel.
bool l90records(std::span<const ReflRecord>& records, int& ierr);
// The next call reads the file again; release gives the memory back, otherwise it is kept for
// the next reading.
void l90forget(bool release = false);

}  // namespace vorn
