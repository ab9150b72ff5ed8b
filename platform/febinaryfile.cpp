#include "platform/febinaryfile.h"

#include "platform/dll/dllbinaryfile.h"
#include "platform/fieldtext.h"

namespace vorn {

int feopenbinaryfile(std::string_view name) { return DllOpenBinaryFile(usedpart(name)); }

int fereadbinaryfile(int handle, char* buffer, int count) {
  return DllReadBinaryFile(handle, buffer, count);
}

int feclosebinaryfile(int handle) { return DllCloseBinaryFile(handle); }

}  // namespace vorn
