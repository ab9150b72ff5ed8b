// The CIF import: one data block of a CIF becomes the structure's .m50 and .m40.
#pragma once

namespace vorn {

// code 0: from the main menu (file and block chosen); 2: the batch bond-valence tool (the
// structure name plus ".cif", its first block, and the record file .bib). ErrFlag tells the
// result; every failure leaves .m40, .m41 and .m50 as they were.
void readcif(int code);

}  // namespace vorn
