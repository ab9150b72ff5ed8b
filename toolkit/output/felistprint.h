// Printing of listings into a PostScript document: two listing pages on each A4 sheet.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Chosen pages: up to 100 ranges (from, to), to -1 meaning up to the end of the listing.
struct ListPages {
  int n = 0;
  int from[100] = {};
  int to[100] = {};
};

// Reads "1,2,4-6,30-" (blanks ignored). A trailing dash means "to the end" only on the last
// part; elsewhere the part is the single page. Ranges past the hundredth replace the
// hundredth. False when a part does not read as numbers.
bool felistpages(std::string_view text, ListPages& sel);

// The listing's name up to its first "." followed by ".ps".
std::string felistpsname(std::string_view listing);

enum ListDocResult : int { ListDocOk = 0, ListDocCancelled = 1, ListDocNoProlog = 2, ListDocNoPage = 3 };
// Writes the document of the listing open on unit into tmpname; sel null prints all pages.
// sheets gets the number of sheets written. Both data files come from source/data/ of the
// installation; a missing one is reported.
int felistdocument(int unit, const ListPages* sel, std::string_view tmpname, int& sheets);

// Where the temporary document is made: the structure's base name followed by "_prnv.tmp".
std::string felisttmpname();

// The print-to-file path of the listing dialog. choice 1 all pages, 2 the current page,
// 3 the pages text. Asks before overwriting outname; the document is made in the temporary
// file and moved onto outname only when complete.
void felistprinttofile(int unit, int choice, std::string_view pages, int curpage,
                       std::string_view outname);

// The print dialog of the listing viewer: file is the listing's name, unit the unit holding it
// open, curpage and npages the viewer's current page and page count. The unit stays open.
void felistprint(std::string_view file, int unit, int curpage, int npages);

}  // namespace vorn
