// Reflection conditions of the group of the current phase in closed form, and their texts.
#pragma once
#include <string>

namespace vorn {

// Rebuilds NExtCond, ExtCondSubspace, ExtCondPhase, ExtCondOrder and ExtCondImplied.
void crlgetreflectionconditions();
// B: one ExtCondSubspace column; z: the matching ExtCondPhase column. stsub gets the subspace,
// such as (h,0,l), stcond the condition, such as h+l=2n. A text of non-zero size keeps it.
void crlmakeextstring(const float* B, const float* z, std::string& stsub, std::string& stcond);

}  // namespace vorn
