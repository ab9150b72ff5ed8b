/*
 * Turns numbers into text and writes single lines, cut at 128 characters, to the listing unit.
 */
#include "refine/runtext.h"

#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/numbertext.h"
#include "platform/records.h"
#include "platform/units.h"
#include "toolkit/listing.h"

namespace vorn {

void runline(const std::string& text) {
  newln(1);
  unitwriterecord(units.ListingUnit, std::string(usedpart(text.substr(0, 128))));
}

// format is a Fortran-style layout in parentheses with one real field.
std::string runreal(float v, const char* format) {
  std::string s;
  recwrite(format, {v}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::string runint(int n) { return std::to_string(n); }

}  // namespace vorn
