/*
 * Turns a text listing into a PostScript document with two listing pages on a sheet. The page
 * selection is parsed into ranges, the listing is read line by line, and header lines decide where
 * pages begin and whether they are printed. The fixed PostScript parts are copied from two data
 * files, one at the start of the document and one at the start of each sheet. Printing to a file
 * builds the document under a temporary name and moves it into place when it is complete.
 */
#include "toolkit/felistprint.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/baskeys.h"
#include "platform/event.h"
#include "platform/feevent.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/messages.h"
#include "platform/openfile.h"
#include "platform/unitnumbers.h"
#include "platform/units.h"
#include "platform/wholefiles.h"
#include "platform/worksp.h"
#include "toolkit/femsgout.h"
#include "toolkit/fetxout.h"
#include "toolkit/feyesno.h"

namespace vorn {

namespace {

constexpr const char* WrongPages = "The selection of pages is wrong.";

// Accepts digits with an optional leading plus; an empty text, a lone plus or a minus fails. The
// limit is tested after each digit, so r cannot overflow, and v is untouched on failure.
bool readint(std::string_view t, int& v) {
  if (t.empty()) return false;
  std::size_t i = (t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  long long r = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    r = r * 10 + (t[i] - '0');
    if (r > INT_MAX) return false;
  }
  v = static_cast<int>(r);
  return true;
}

std::string i5(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d", n);
  return b;
}

void addrange(ListPages& sel, int a, int b) {
  // Once 100 ranges are held, a further one replaces the last, which keeps the index within 0 to
  // 99.
  const int k = sel.n < 100 ? sel.n++ : 99;
  sel.from[k] = a;
  sel.to[k] = b;
}

// A page begins at a line with at least 123 used characters that contains "page =".
bool isheader(std::string_view line) {
  return usedpart(line).size() >= 123 && line.find("page =") != std::string_view::npos;
}

// Parentheses and backslashes would end or bend the string.
std::string psstring(std::string_view line) {
  std::string r = "( ";
  for (char c : usedpart(line)) {
    if (c == '(' || c == ')' || c == '\\') r.push_back('\\');
    r.push_back(c);
  }
  r += ") s";
  return r;
}

struct Doc {
  int out = 0;
  int sheet = 0;
  int onsheet = 0;  // printed listing pages on the current sheet
  // Stays set after the first failed write, so callers can go on writing and test it once at the
  // end.
  bool failed = false;
  void put(std::string_view line) {
    if (unitwriterecord(out, line) != UnitOk) failed = true;
  }
};

// Copies the data file open on unit, without its version line.
void copydata(int unit, Doc& d) {
  // Rewinding lets the same template be copied again for each new sheet.
  unitrewind(unit);
  std::string line;
  bool first = true;
  while (unitreadrecord(unit, line) == UnitOk) {
    // A leading "#" marks a version line just on the first record; later lines that start with it
    // are copied.
    if (first && !line.empty() && line[0] == '#') {
      first = false;
      continue;
    }
    first = false;
    if (line.size() > 128) line.resize(128);
    d.put(usedpart(line));
  }
}

std::string progress(int sheet) {
  return "Preparing PostScript file, sheet" + i5(sheet) + " ,press ESC to cancel.";
}

void startsheet(int tmpl, Doc& d) {
  ++d.sheet;
  d.onsheet = 0;
  if (baskeys.GraphicsOn) fetxoutcont(progress(d.sheet));
  d.put("%%Page:" + i5(d.sheet) + i5(d.sheet));
  copydata(tmpl, d);
}

void endsheet(Doc& d) {
  d.put("/sd 0 def");
  d.put(i5(d.sheet) + " sn");
  d.put("pagesave restore");
  d.put("showpage");
}

// Emitted before the second listing page of a sheet, to move the start position over to the other
// half.
void secondcolumn(Doc& d) {
  d.put("/sd 1 def");
  d.put("border");
  d.put("/x0 x 1 get bm add def");
  d.put("/y0 y 1 get bm bfs add 0 add sub def");
  d.put("x0 y0 moveto");
  d.put("bf setfont");
}

// True just when the user also confirms the question; after a no the printing goes on.
bool escpressed() {
  feevent(1);
  if (event.EventType != 101 || event.EventNumber != 13) return false;
  return feyesno(-1.f, -1.f, "Do you want cancel the printing?", 1);
}

std::string datafile(const char* name) {
  return std::string(usedpart(worksp.InstallDir)) + "source/data/" + name;
}

}  // namespace

// Reads comma-separated pages and ranges. "1-3,5,8-" gives 1 to 3, 5 to 5 and 8 to -1, where -1
// stands for no upper end. Blank text is accepted and leaves no ranges; on false, sel may hold the
// parts read so far.
bool felistpages(std::string_view text, ListPages& sel) {
  sel.n = 0;
  std::string t(text);
  zhusti(t);
  t = std::string(usedpart(t));
  if (t.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = t.find(',', start);
    const bool last = comma == std::string::npos;
    const std::string_view part =
        std::string_view(t).substr(start, last ? std::string::npos : comma - start);
    const std::size_t dash = part.find('-');
    int a = 0, b = 0;
    if (dash == std::string_view::npos) {
      if (!readint(part, a)) return false;
      b = a;
    } else if (dash + 1 == part.size()) {
      if (!readint(part.substr(0, dash), a)) return false;
      // The end stays open just in the last part: "7,4-" runs on from page 4, while "4-,7" takes
      // pages 4 and 7.
      b = last ? -1 : a;
    } else {
      // A part such as "-5" fails here, because the number before the dash is empty.
      if (!readint(part.substr(0, dash), a) || !readint(part.substr(dash + 1), b)) return false;
    }
    addrange(sel, a, b);
    if (last) return true;
    start = comma + 1;
  }
}

std::string felistpsname(std::string_view listing) {
  const std::string_view name = usedpart(listing);
  // Cuts at the first dot, so "a.b.lst" becomes "a.ps"; a name without a dot is kept whole.
  const std::size_t dot = name.find('.');
  return std::string(name.substr(0, dot)) + ".ps";
}

std::string felisttmpname() {
  const int n = file.StructureNameLen;
  if (n <= 0) return "_prnv.tmp";
  return std::string(usedpart(file.StructureName.substr(0, static_cast<std::size_t>(n)))) +
         "_prnv.tmp";
}

// Writes the document to tmpname, with a null sel meaning all pages. The listing's unit is rewound
// but stays open for the caller, while the units opened here are closed on each way out. sheets
// gets its count after the main loop, also when the user cancels.
int felistdocument(int unit, const ListPages* sel, std::string_view tmpname, int& sheets) {
  sheets = 0;
  unitrewind(unit);
  const int prolog = nextlogicnumber();
  openfile(prolog, datafile("lstprolo.ps"), "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(prolog);
    fechybne(-1.f, -1.f, "The file lstprolo.ps couldn't be opened", "", 0, 2);
    return ListDocNoProlog;
  }
  Doc d;
  d.out = nextlogicnumber();
  openfile(d.out, tmpname, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(prolog);
    closeifopened(d.out);
    return ListDocNoProlog;
  }
  // "unknown" keeps an old file's records: start it afresh.
  unitclose(d.out);
  unitopen(d.out, tmpname, UnitForm::Formatted, "replace");
  copydata(prolog, d);
  unitclose(prolog);
  d.put(" ");
  d.put("/docsave save def");
  const int tmpl = nextlogicnumber();
  openfile(tmpl, datafile("lstnewpg.ps"), "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(tmpl);
    unitclose(d.out);
    fechybne(-1.f, -1.f, "The file lstnewpg.ps couldn't be opened", "", 0, 2);
    return ListDocNoPage;
  }
  const bool shown = baskeys.GraphicsOn;
  if (shown) fetxout(-1.f, -1.f, progress(0));
  startsheet(tmpl, d);
  int page = 0;
  // Lines ahead of the first page header are dropped, because printing starts as false.
  bool printing = false, cancelled = false;
  std::string line;
  for (;;) {
    if (shown && d.sheet % 10 == 0 && escpressed()) {
      cancelled = true;
      break;
    }
    if (unitreadrecord(unit, line) != UnitOk) break;
    if (line.size() > 128) line.resize(128);
    if (!isheader(line)) {
      if (printing) d.put(psstring(line));
      continue;
    }
    // Pages are numbered by counting headers; the number printed in the header is not read.
    ++page;
    if (sel != nullptr) {
      // ahead tells whether some range can still match this page or a later one. With 2-3
      // selected, page 4 finds none and the reading stops.
      bool ahead = false;
      printing = false;
      for (int k = 0; k < sel->n; ++k) {
        const int lo = sel->from[k], hi = sel->to[k];
        if (lo <= page && (page <= hi || hi == -1)) printing = true;
        if (hi == -1 || hi >= page) ahead = true;
      }
      if (!ahead) break;
    } else {
      printing = true;
    }
    if (!printing) continue;
    // A new sheet is begun when a third page needs room, not after the second, so no empty sheet
    // follows. Five printed pages take three sheets.
    if (d.onsheet == 2) {
      endsheet(d);
      startsheet(tmpl, d);
    }
    if (++d.onsheet == 2) secondcolumn(d);
    d.put(psstring(line));
  }
  if (!cancelled) {
    endsheet(d);
    d.put(" ");
    d.put("%%Trailer");
    d.put("%%Pages: " + i5(d.sheet));
    d.put("docsave restore end");
  }
  if (shown) fetxoutend();
  unitclose(tmpl);
  unitclose(d.out);
  sheets = d.sheet;
  if (cancelled) return ListDocCancelled;
  // A failed write is also returned as ListDocCancelled, after its own message.
  if (d.failed) {
    fechybne(-1.f, -1.f, "The PostScript file couldn't be written", "", 0, 2);
    return ListDocCancelled;
  }
  return ListDocOk;
}

// Choice 2 prints the current page, 3 the pages given as text, and other values the whole listing.
void felistprinttofile(int unit, int choice, std::string_view pages, int curpage,
                       std::string_view outname) {
  ListPages sel;
  const ListPages* use = nullptr;
  if (choice == 2) {
    addrange(sel, curpage, curpage);
    use = &sel;
  } else if (choice == 3) {
    if (!felistpages(pages, sel)) {
      femsgout(-1.f, -1.f, WrongPages);
      return;
    }
    use = &sel;
  }
  const std::string out(usedpart(outname));
  if (out.empty()) return;
  struct stat st;
  if (stat(out.c_str(), &st) == 0 &&
      !feyesno(-1.f, -1.f, "File " + out + " already exists - overwrite it?", 1))
    return;
  const std::string tmp = felisttmpname();
  int sheets = 0;
  // Unless the document succeeded, the function returns before the move, so an existing output
  // file keeps its contents.
  if (felistdocument(unit, use, tmp, sheets) != ListDocOk) return;
  movefile(tmp, out, 0);
}

}  // namespace vorn
