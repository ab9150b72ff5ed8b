// Control listings of a pass: the agreement of Fo and Fc by shells of sin(th)/lambda and by
// classes of Fo, and by satellite index.
#pragma once

namespace vorn {

// Mode 1 clears the sums; 2 adds the reflection of refl; any other value prints the tables to
// the listing. Shells by the sin(th)/lambda limits of meze, classes by the Fo limits of klicer
// (class 9 takes the unobserved reflections); where those are missing (upper limit 0), by
// eighths of the observed reflections of the pass.
void contr(int mode);
// The same by satellite class (1 main reflections, m + 1 satellites of order m, at most 20);
// only observed reflections count. The class is read in mode 2 only.
void contrm(int mode, int cls);

}  // namespace vorn
