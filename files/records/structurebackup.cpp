#include "files/records/structurebackup.h"

#include <cstdio>
#include <fstream>
#include <iterator>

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

bool StructureBackup::restore() const {
  bool ok = true;
  for (const Kept& k : files) {
    if (!k.existed) {
      std::remove(k.name.c_str());
      continue;
    }
    // Through a copy renamed into place, so a failing write cannot leave half a file.
    const std::string temp = k.name + ".restore";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(k.bytes.data(), static_cast<std::streamsize>(k.bytes.size()));
      if (!out) ok = false;
    }
    if (std::rename(temp.c_str(), k.name.c_str()) != 0) {
      std::remove(temp.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace vorn
