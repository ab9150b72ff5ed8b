#include "files/records/structurebackup.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/files/writefailure.h"

namespace vorn {

void StructureBackup::keep(const std::string& base) {
  keep(base, {".m40", ".m41", ".m50", ".m91", ".m94", ".m95"});
}

void StructureBackup::keep(const std::string& base, std::initializer_list<const char*> extensions) {
  files.clear();
  for (const char* ext : extensions) add(base + ext);
}

void StructureBackup::add(const std::string& name) {
  Kept k;
  k.name = name;
  std::ifstream in(k.name, std::ios::binary);
  if (in) {
    k.existed = true;
    k.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  files.push_back(std::move(k));
}

bool StructureBackup::restore(std::string* failed) const {
  bool ok = true;
  for (const Kept& k : files) {
    if (!k.existed) {
      std::remove(k.name.c_str());
      continue;
    }
    // Through a copy renamed into place, never by emptying the file first; a file that
    // still holds the kept bytes is not touched.
    if (!writewholefile(k.name, k.bytes)) {
      if (ok && failed != nullptr) *failed = k.name;
      ok = false;
    }
  }
  return ok;
}

}  // namespace vorn
