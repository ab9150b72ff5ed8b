#include "platform/files/fereadonly.h"

#include "platform/dll/dllreadonly.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

bool fereadonly(std::string_view name) { return DllReadOnly(usedpart(name)) == 1; }

void feresetreadonly(std::string_view name) { DllResetReadOnly(usedpart(name)); }

}  // namespace vorn
