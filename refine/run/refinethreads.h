// The number of threads of a refinement: VORN_THREADS (1 to 64) when set to such a number,
// else the processor's cores up to 8.
#pragma once

namespace vorn {

int refinethreads();

}  // namespace vorn
