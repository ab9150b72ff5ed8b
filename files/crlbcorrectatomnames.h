// The dialog that puts right atom names shared by two atoms of the model.
#pragma once

namespace vorn {

// Pages of thirty names, duplicates marked "!!"; names edited, renamed after the atom types or
// read again from .m40. Ok (refused while two names are equal) writes .m40 and gives ich 0;
// Esc reads .m40 again and gives ich 1.
void crlbcorrectatomnames(int& ich);

}  // namespace vorn
