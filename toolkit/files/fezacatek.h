// The start-up offer to delete what earlier runs left in the temporary directory.
#pragma once

namespace vorn {

// More than 30 files of the system's kinds (".bmp", ".tmp", structure files, listings) in
// TmpDir: the user is asked whether to delete them; read-only ones are asked about one by
// one, with "Yes to all" and "No to all".
void fezacatek();

}  // namespace vorn
