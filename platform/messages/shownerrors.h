// The Errors that fechybne has shown.
#pragma once
#include <string>

namespace vorn {

// The Errors (kind 2) shown so far, and the two lines of the last one as fechybne composed
// them (line2 empty when it had none): a component compares the count of its start with the
// count of its end to tell whether it ended in an Error, and names that Error in its listing.
struct ShownErrors {
  long count = 0;
  std::string line1, line2;
};
const ShownErrors& shownerrors();

}  // namespace vorn
