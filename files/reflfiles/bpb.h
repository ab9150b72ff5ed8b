#pragma once

namespace vorn {

void bpb(float& aint, float& asig, int irow, int nb);

}  // namespace vorn
