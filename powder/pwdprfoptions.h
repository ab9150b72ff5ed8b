// The profile viewer's options: their defaults and the "Options" dialog.
#pragma once

namespace vorn {

// init != 0: the defaults of the data read, no dialog. Otherwise the dialog; ich 0 after Ok.
// reread becomes 1 when the dialog switched the input file and read the profile again; m92 is
// 1 when .m92 is shown although .prf exists, and takes the user's choice.
void pwdprfoptions(int& ich, int& init, int& reread, int& m92);

// The defaults of the current data into profop (the viewer's own switches are left).
void pwdprfdefaults();

}  // namespace vorn
