// Everything between process entry and the first pass of the main loop.
#pragma once

namespace vorn {

void startup(int argc, char** argv);

}  // namespace vorn
