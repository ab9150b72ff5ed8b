// The derivatives of one observation written to base.m88, grouped by the model's parameters.
#pragma once

namespace vorn {

// ih the indices; sigma and sqrtwdy as in the Fo/Fc list (powder: y_o and y_c); nobs the
// observation number; flag1, flag2 the list's flag characters. The file is opened at the
// first print of a run and appended to by later ones.
void pisder(const int* ih, float sigma, float sqrtwdy, int nobs, char flag1, char flag2);

}  // namespace vorn
