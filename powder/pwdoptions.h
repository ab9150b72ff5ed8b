// The powder options dialog of the current phase: radiation, cell, profile, asymmetry, sample
// and corrections, working on the shared blocks in memory; the caller saves or discards.
#pragma once

namespace vorn {

// ich 0 after Ok; non-zero after Esc, atom names left ambiguous or a failed form-factor read.
void pwdoptions(int& ich);

}  // namespace vorn
