#include "files/m50calls.h"

namespace vorn {

M50Calls m50calls;

void resetm50calls() { m50calls = M50Calls{}; }

}  // namespace vorn
