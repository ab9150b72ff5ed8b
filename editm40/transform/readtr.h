// The dialog in which the user gives the operations of a transformation or an expansion.
#pragma once

namespace vorn {

// klic 0 a transformation (one operation), 1 an expansion (up to 24). ich 0 on Ok, non-zero on
// Esc, when the basic-data file cannot be read or holds too few operator lines. On Ok with
// operations the work area trma is derived as by em40settr with a non-zero mode.
void readtr(int klic, int& ich);

}  // namespace vorn
