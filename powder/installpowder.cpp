#include "powder/installpowder.h"

#include "main/componentslots.h"
#include "powder/pwdimport.h"

namespace vorn {

void installpowder() { componentslots.pwdimport = pwdimport; }

}  // namespace vorn
