// The end of the program after a fatal message.
#pragma once

namespace vorn {

[[noreturn]] void fatalstop();

}  // namespace vorn
