// Uniform and normal random deviates with one program-wide state.
#pragma once

namespace vorn {

// Uniform deviate in (0, 1). Seeds on the first call and whenever idum > 0; pass 0 or a
// negative value to continue the sequence. idum is never written.
float ran1(int idum);
// Normal deviate of mean 0 and variance 1, continuing the sequence of ran1.
float gasdev();

// Back to the start-up state (not seeded, no stored deviate), so tests start clean.
void resetrandom();

}  // namespace vorn
