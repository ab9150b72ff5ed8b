// Listing pages and lines: 55-line pages with a three-line header, framed and underlined
// titles, the running component's name, and the copy of messages into the listing.
#pragma once
#include <string_view>

namespace vorn {

// n 1: a new listing (nothing written, the page counts as full); else a new page.
void newpg(int n);
// Reserves n lines on the current page before the caller writes them.
void newln(int n);
// Fills the last page with empty lines and closes the listing unit.
void closelisting();
void titulekvramecku(std::string_view text);
void titulekpodtrzeny(std::string_view title, char ch);
void rewritetitle(std::string_view name);
// The listing copy of fechybne: each line counted with newln and written as one record.
void listingcopylines(std::string_view line1, std::string_view line2);
// Sets listingcopylines as the listing hook of the platform messages.
void installlistingcopy();

}  // namespace vorn
