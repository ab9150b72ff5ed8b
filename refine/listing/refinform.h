// The "Run parameters" (and "Powder parameters") section of the refinement listing; the run
// values are brought into their valid ranges first.
#pragma once

namespace vorn {

void refinform();

}  // namespace vorn
