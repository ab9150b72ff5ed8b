// Centring vectors of the current phase carried into a new setting.
#pragma once

namespace vorn {

// The first count centring vectors of part 1 replaced by m v reduced into [0, 1) (m NDim x
// NDim by columns), duplicates (within 0.001) dropped; count becomes the number kept.
void centringimages(const float* m, int& count);
// Appends t (NDim components) to the count vectors unless its first n components equal one of
// them within 0.001, and while there is room.
void addcentring(const float* t, int n, int& count);

}  // namespace vorn
