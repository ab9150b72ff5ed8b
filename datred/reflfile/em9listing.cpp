#include "datred/reflfile/em9listing.h"

#include "datred/reflfile/em9filterpass.h"
#include "platform/files/fileunits.h"
#include "platform/maths/heapsort.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

void em9listline(std::string_view text) {
  newln(1);
  unitwriterecord(units.ListingUnit, text);
}

std::string em9formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

bool em9progressstep() {
  int ich = 0;
  feflowchartevent(em9pass.Progress, ich);
  if (ich == 3) febudebreak();
  if (units.ErrFlag == 0) return true;
  units.ErrFlag = 0;
  return false;
}

void em9limits(std::vector<float>& v, float top, float* lim) {
  const int n = static_cast<int>(v.size());
  heap(n, v.data());
  lim[7] = v[n - 1] + top;
  // The eighths accumulated in single precision, so the group edges fall as the files expect.
  float acc = 0.f;
  for (int j = 1; j <= 7; ++j) {
    acc += 0.125f * n;
    const int k = static_cast<int>(acc);
    lim[j - 1] = 0.5f * (v[k - 1] + v[k]);
  }
}

}  // namespace vorn
