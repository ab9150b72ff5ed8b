/*
 * Writes lines of the run's listing, each counted by newln before it goes out, and turns numbers
 * into short text for the sentences in them.
 */
#include "refine/constraints/runtext.h"

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

void runline(const std::string& text) {
  newln(1);
  unitwriterecord(units.ListingUnit, std::string(usedpart(text.substr(0, 128))));
}

std::string runreal(float v, const char* format) {
  std::string s;
  recwrite(format, {v}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string runint(int n) { return std::to_string(n); }

}  // namespace vorn
