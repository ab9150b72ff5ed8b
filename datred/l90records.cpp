/*
 * Hands out the records of unit 90 from one shared copy and reads the unit again when the file's
 * name, device, inode, size or modification time differs. The returned pointer refers to that
 * copy, so its contents last only until the next reading or l90forget.
 */
#include "datred/l90records.h"

#include <sys/stat.h>

#include <string>

#include "datred/em9listing.h"
#include "platform/fileunits.h"

namespace vorn {

namespace {

constexpr int L90 = 90;

// What tells one state of a file from another.
struct Identity {
  std::string name;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  long long mtime = 0;
  bool operator==(const Identity&) const = default;
};

struct Kept {
  bool valid = false;
  Identity id;
  std::vector<ReflRecord> records;
};
Kept kept;

bool identify(Identity& id) {
  std::string form;
  if (!unitinquire(L90, id.name, form)) return false;
  // Flushed before stat, since buffered output would not yet show in the size and time.
  unitflushall();
  struct stat st;
  if (stat(id.name.c_str(), &st) != 0) return false;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

const std::vector<ReflRecord>* l90records() {
  Identity id;
  const bool known = identify(id);
  if (known && kept.valid && kept.id == id) return &kept.records;
  // Marked invalid before reading, so a cancelled pass cannot leave a partial copy that looks
  // complete.
  kept.valid = false;
  kept.records.clear();
  // About 140 bytes make a record of the pass.
  if (id.size > 0) kept.records.reserve(static_cast<std::size_t>(id.size / 80 + 16));
  unitrewind(L90);
  ReflRecord r;
  while (readreflrecord(L90, r) == ReflRead) {
    if (!em9progressstep()) {
      kept.records.clear();
      return nullptr;
    }
    kept.records.push_back(r);
  }
  unitrewind(L90);
  kept.id = id;
  // Records of a file that could not be identified are returned but not reused.
  kept.valid = known;
  return &kept.records;
}

void l90forget() {
  kept.valid = false;
  kept.records.clear();
  kept.records.shrink_to_fit();
}

}  // namespace vorn
