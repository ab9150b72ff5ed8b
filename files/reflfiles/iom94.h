// The data-reduction parameter file .m94: a keyword list read in 31 order-free passes.
#pragma once

namespace vorn {

// k 0 reads, any other value writes. Unit 94 already open on another file is used as it
// stands and left open; otherwise the structure's .m94 is opened and closed. A failure sets
// ErrFlag = 1.
void iom94(int k);

// NDim into the index counts of the reflection formats of formc that data reduction uses.
void m94setformats();

constexpr int M94NKeys = 31;
extern const char* const M94Keywords[M94NKeys];

}  // namespace vorn
