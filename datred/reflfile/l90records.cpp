#include "datred/reflfile/l90records.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include <string>

#include "datred/reflfile/em9listing.h"
#include "platform/files/fileunits.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

constexpr int L90 = 90;

// What tells one state of a file from another.
struct Identity {
  std::string name;
  FileStamp stamp;
  bool operator==(const Identity& o) const { return name == o.name && stamp.same(o.stamp); }
};

// Large lists in huge pages where the system offers them: touching a million fresh records
// page by page costs about as much as reading them.
template <class T>
struct HugeAllocator {
  using value_type = T;
  HugeAllocator() = default;
  template <class U>
  HugeAllocator(const HugeAllocator<U>&) {}
  T* allocate(std::size_t n) {
    constexpr std::size_t Huge = 2u << 20;
    const std::size_t bytes = n * sizeof(T);
    if (bytes < Huge) return static_cast<T*>(::operator new(bytes));
    void* p = std::aligned_alloc(Huge, (bytes + Huge - 1) / Huge * Huge);
    if (p == nullptr) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < (2u << 20)) ::operator delete(p);
    else std::free(p);
  }
  template <class U>
  bool operator==(const HugeAllocator<U>&) const { return true; }
};

struct Kept {
  bool valid = false;
  Identity id;
  std::vector<ReflRecord, HugeAllocator<ReflRecord>> records;
};
Kept kept;

bool identify(Identity& id) {
  std::string form;
  if (!unitinquire(L90, id.name, form)) return false;
  unitflushall();
  return filestamp(id.name, id.stamp);
}

}  // namespace

bool l90records(std::span<const ReflRecord>& records, int& ierr) {
  records = {};
  Identity id;
  const bool known = identify(id);
  if (known && kept.valid && kept.id == id) {
    records = kept.records;
    return true;
  }
  kept.valid = false;
  kept.records.clear();
  // About 140 bytes make a record of the pass.
  if (id.stamp.size > 0) kept.records.reserve(static_cast<std::size_t>(id.stamp.size / 80 + 16));
  unitrewind(L90);
  // Read in place: a record copied after reading costs as much as the store itself.
  for (;;) {
    ReflRecord& r = kept.records.emplace_back();
    if (readreflrecord(L90, r) != ReflRead) {
      kept.records.pop_back();
      break;
    }
    if (!em9progressstep()) {
      kept.records.clear();
      ierr = 1;
      return false;
    }
  }
  unitrewind(L90);
  kept.id = id;
  kept.valid = known;
  records = kept.records;
  return true;
}

void l90forget(bool release) {
  kept.valid = false;
  kept.records.clear();
  if (release) kept.records.shrink_to_fit();
}

}  // namespace vorn
