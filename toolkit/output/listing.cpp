// Pages of a listing on ListingUnit.
#include "toolkit/output/listing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/window/inic.h"
#include "platform/messages/messages.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {
// units.ListingLines counts the lines used on the current page, the three header lines included;
// at 55 the page is full.
constexpr int PageLines = 55;
// Taken once per listing and repeated on every page.
std::string listingdate = std::string(9, ' ');
std::string listingtime = std::string(8, ' ');

void put(std::string_view record) { unitwriterecord(units.ListingUnit, record); }
}  // namespace

namespace {
void takedateandtime() {
  std::string d, t;
  fedateandtime(d, t);
  listingdate = tofield(d, 9);
  listingtime = tofield(t, 8);
}
}  // namespace

// A new listing writes nothing: the count is set to full, so the first newln opens page 1, and
// page number 0 keeps that call from padding a page that does not exist.
void newpg(int n) {
  if (n == 1) {
    takedateandtime();
    title.PageNumber = 0;
    units.ListingLines = PageLines;
    return;
  }
  // A listing begun without its start call still dates its pages.
  if (listingtime.find_first_not_of(' ') == std::string::npos) takedateandtime();
  if (title.PageNumber > 0)
    for (int i = units.ListingLines; i < PageLines; ++i) put(" ");
  ++title.PageNumber;
  char num[12];
  // The number keeps three columns; from page 1000 on it shows as stars.
  if (title.PageNumber > 999)
    std::snprintf(num, sizeof num, "***");
  else
    std::snprintf(num, sizeof num, "%3d", title.PageNumber);
  put(tofield(title.ListingTitle, 80) + std::string(35, ' ') + "page =" + num);
  put("structure : " + tofield(title.StructureTitle, 80) + std::string(14, ' ') + listingtime +
      " " + listingdate);
  put(std::string(12, ' ') + tofield(title.BlockTitle, 80));
  units.ListingLines = 3;
}

// Lines reserved together stay on one page: at 53 used, 2 more just fit; at 54 a new page opens
// and the count becomes 5. The caller must then write exactly n records, or the count no longer
// matches the page.
void newln(int n) {
  const int m = units.ListingLines + n;
  if (m > PageLines) {
    newpg(0);
    units.ListingLines = n + 3;
  } else {
    units.ListingLines = m;
  }
}

void closelisting() {
  // A listing that shares its unit with the output is neither padded nor closed here.
  if (unitopened(units.ListingUnit) && units.ListingUnit != units.OutputUnit) {
    for (int i = units.ListingLines; i < PageLines; ++i) put("");
    unitclose(units.ListingUnit);
  }
  units.ListingActive = 0;
}

void titulekvramecku(std::string_view text) {
  const std::size_t m = std::min<std::size_t>(usedpart(text).size(), 126);
  std::string framed = "* " + std::string(text.substr(0, m)) + " *";
  framed.resize(128, ' ');
  std::size_t w = usedpart(framed).size();
  // A blank text: the frame keeps its inner two blanks.
  if (m == 0) w = 4;
  // All five records, two empty ones and the three of the frame, are reserved at once so that a
  // page break cannot cut the frame. "abc" gives "* abc *" between rows of 7 stars.
  newln(5);
  put("");
  put(std::string(w, '*'));
  put(framed.substr(0, w));
  put(std::string(w, '*'));
  put("");
}

void titulekpodtrzeny(std::string_view title, char ch) {
  const std::string_view t = usedpart(title);
  newln(2);
  put(t);
  put(std::string(t.size(), ch));
}

void rewritetitle(std::string_view name) {
  if (baskeys.GraphicsOn) {
    const std::string_view n = usedpart(name);
    if (n.empty())
      fewindowtitle("Vorn2000");
    else
      fewindowtitle("Vorn2000 - " + std::string(n.substr(0, 69)));
  }
  baskeys.ComponentName = tofield(name, 20);
}

void listingcopylines(std::string_view line1, std::string_view line2) {
  // Both lines are reserved in one call, so a message of two lines is not split between pages.
  newln(line2.empty() ? 1 : 2);
  put(line1);
  if (!line2.empty()) put(line2);
}

void installlistingcopy() { messagehooks.listingcopy = listingcopylines; }

}  // namespace vorn
