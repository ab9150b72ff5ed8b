#include "platform/files/febinaryfile.h"

#include "platform/dll/dllbinaryfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"

namespace vorn {

int feopenbinaryfile(std::string_view name) {
  unitflushall();  // a file still being written on a unit is read as it stands
  return DllOpenBinaryFile(usedpart(name));
}

int fereadbinaryfile(int handle, char* buffer, int count) {
  return DllReadBinaryFile(handle, buffer, count);
}

int feclosebinaryfile(int handle) { return DllCloseBinaryFile(handle); }

}  // namespace vorn
