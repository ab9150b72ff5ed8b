// The dialog that puts right atom names shared by two atoms of the model.
#pragma once

namespace vorn {

// Pages of thirty names, duplicates marked "!!"; names edited, renamed after the atom types or
// read again from .m40. Ok (refused while two names are equal) writes .m40 and gives ich 0;
// Esc reads .m40 again and gives ich 1.
void crlbcorrectatomnames(int& ich);

// Reads .m40 (iom40 0, 0); when atom names are not unique the dialog above lets them be put
// right. ErrFlag 0 on success, 1 when the names stay wrong, else the reader's flag.
void iom40uniquenames();

}  // namespace vorn
