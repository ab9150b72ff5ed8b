#include "platform/files/fefilebuffer.h"

#include "platform/files/febinaryfile.h"

namespace vorn {

namespace {
struct FileBuffer {
  int handle = 0;
  char bytes[FileBufferSize] = {};
  int size = FileBufferSize;
  int count = 0;
  int position = 0;
};
FileBuffer buffer;
}  // namespace

bool fefilebufferopen(std::string_view name, int /*kind*/) {
  fefilebufferclose();
  buffer.handle = feopenbinaryfile(name);
  buffer.size = FileBufferSize;
  // Full and used up, so that the first byte asked for fills it.
  buffer.count = buffer.position = buffer.size;
  if (buffer.handle < 1) {
    buffer.handle = 0;
    buffer.count = buffer.position = 0;
    return false;
  }
  return true;
}

void fefilebufferclose() {
  if (buffer.handle > 0) feclosebinaryfile(buffer.handle);
  buffer.handle = 0;
}

void fefilebuffergetonecharacter(char& ch, int& eof) {
  eof = 0;
  if (buffer.position >= buffer.count) {
    if (buffer.handle < 1 || buffer.count < buffer.size) {
      fefilebufferclose();
      eof = 1;
      return;
    }
    const int n = fereadbinaryfile(buffer.handle, buffer.bytes, buffer.size);
    buffer.count = n > 0 ? n : 0;
    buffer.position = 0;
    if (n <= 0) {
      fefilebufferclose();
      eof = 1;
      return;
    }
  }
  ch = buffer.bytes[buffer.position++];
}

}  // namespace vorn
