#include "datred/m95edit/ioprofil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

constexpr int M95 = 95;

// Where each record of .m95 starts, found once per browse instead of reading from the start
// for every load. Kept for one file as it was when the table was begun.
struct Positions {
  std::string name;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  std::vector<long long> start;  // start[k - 1]: record k, as far as read
  bool valid = false;
} positions;

bool samefile(const std::string& name) {
  std::error_code e;
  const std::uintmax_t size = std::filesystem::file_size(name, e);
  if (e) return false;
  const auto time = std::filesystem::last_write_time(name, e);
  if (e) return false;
  if (positions.valid && positions.name == name && positions.size == size && positions.time == time) return true;
  positions.name = name;
  positions.size = size;
  positions.time = time;
  positions.valid = false;
  return false;
}

// Reads records up to irec into m95refl and prfr; false when the file ended or a record
// could not be read before record irec was read whole.
bool readupto(int irec) {
  if (irec < 1) return false;
  std::string name, form;
  unitinquire(M95, name, form);
  if (!samefile(std::string(usedpart(name)))) {
    unitrewind(M95);
    int ich = 0;
    prvnim95(ich);
    if (ich != 0) return false;
    positions.start.assign(1, unittell(M95));
    positions.valid = true;
  }
  std::vector<long long>& start = positions.start;
  int k = std::min(irec, static_cast<int>(start.size()));
  const int first = k;
  unitseek(M95, start[static_cast<std::size_t>(k - 1)]);
  for (;; k++) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95, iend, ierr);
    if (iend != 0 && k == first && k > 1) {
      // The file ends before record irec: a reading from the start would leave the last
      // record in the block.
      unitseek(M95, start[static_cast<std::size_t>(k - 2)]);
      drgetreflectionfromm95(M95, iend, ierr);
      return false;
    }
    if (iend != 0 || ierr != 0) return false;
    if (k == static_cast<int>(start.size())) start.push_back(unittell(M95));
    if (k == irec) return true;
  }
}

// The slot of record irec in the store, 0 when it has none.
int storeslot(int irec) {
  for (int j = 1; j <= prfr.NPrfEd; j++)
    if (prfr.PrfEdRec(j) == irec) return j;
  return 0;
}

}  // namespace

void ioprofilforget() { positions = Positions{}; }

void ioprofil(int irec, int mode) {
  if (!readupto(irec)) return;
  Prfr& p = prfr;
  const int n = std::clamp(p.NPrf, 0, MaxPrf);
  if (const int slot = storeslot(irec); slot > 0)
    for (int i = 1; i <= n; i++) p.PrfCountsEd(i) = p.PrfEdCounts(i, slot);
  if (mode == 0) {
    const float* g = &metrics.SinThLCoef(1, 1, metrics.KPhase);
    const double h = m95refl.Ih95(1), k = m95refl.Ih95(2), l = m95refl.Ih95(3);
    const double q = h * h * g[0] + k * k * g[1] + l * l * g[2] + h * k * g[3] + h * l * g[4] + k * l * g[5];
    p.PrfSinThL = static_cast<float>(std::sqrt(std::max(q, 0.)));
    // A reflection beyond the limiting sphere cannot have been measured; theta stays finite.
    const double s = std::clamp(static_cast<double>(atomy.LamAve) * p.PrfSinThL, -1., 1.);
    p.PrfTheta = static_cast<float>(std::asin(s) * kToDeg);
    for (int i = 1; i <= n; i++) {
      p.prf(i, 1) = static_cast<float>(p.PrfCounts(i));
      p.prf(i, 2) = static_cast<float>(p.PrfCountsEd(i));
    }
    return;
  }
  bool changed = false;
  for (int i = 1; i <= n; i++) {
    // Halves away from zero: 2.5 counts are kept as 3, -0.5 as -1.
    const int c = static_cast<int>(std::lround(p.prf(i, 2)));
    if (c != p.PrfCountsEd(i)) changed = true;
    p.PrfCountsEd(i) = c;
  }
  bool equal = true;
  for (int i = 1; i <= n; i++)
    if (p.PrfCounts(i) != p.PrfCountsEd(i)) equal = false;
  if (equal && p.NPrfRows == 2) p.NPrfRows = 1;
  if (!equal && p.NPrfRows == 1) p.NPrfRows = 2;
  if (!changed) return;
  int slot = storeslot(irec);
  if (slot == 0) {
    if (p.NPrfEd >= MaxPrfEd) {
      fechybne(-1.f, -1.f, "the store of edited profiles is full (at most 1000 profiles)",
               "this change of the profile is not kept", 0, 0);
      return;
    }
    slot = ++p.NPrfEd;
    p.PrfEdRec(slot) = irec;
  }
  for (int i = 1; i <= n; i++) p.PrfEdCounts(i, slot) = p.PrfCountsEd(i);
}

}  // namespace vorn
