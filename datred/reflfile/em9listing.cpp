/*
 * Thin layer over the listing, record and progress-window routines: a line is counted before it is
 * written, and a cancelled window reaches the caller as a plain false.
 */
#include "datred/reflfile/em9listing.h"

#include "datred/reflfile/em9filterpass.h"
#include "platform/files/fileunits.h"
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
  // Reset so that later ErrFlag tests do not take the cancel for an error.
  units.ErrFlag = 0;
  return false;
}

}  // namespace vorn
