// The Parameters pull-down of the main menu: each line opens its editor; on return the changed
// files are written, compared with the main loop's copies and kept or dropped.
#pragma once

namespace vorn {

// menu: the line 1..8 (options, scales, twin or phase fractions, extinction, f' and f'',
// powder, atoms, molecules); item: for atoms with molecules, 1 the atomic part and m + 1
// molecule m.
void em40editparameters(int menu, int item);

}  // namespace vorn
