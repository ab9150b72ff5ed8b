// The dialog that copies profile parameters between the phases of a powder structure.
#pragma once

namespace vorn {

// Nothing with fewer than two phases. Ok writes .m40/.m41 and reads them back; Esc reads
// them back, dropping every copy made in the dialog.
void pwdresetpowderpar();

}  // namespace vorn
