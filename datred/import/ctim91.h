#pragma once

namespace vorn {

// The orientation matrix of data taken from the structure's own basic data: the inverse of
// the orthogonalisation matrix of the current phase.
void ctim91();

}  // namespace vorn
