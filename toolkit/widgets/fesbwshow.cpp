/*
 * Reads a page of lines from the window's open file, draws it and remembers the text and colour of
 * its rows. Line and page steps all go through show, which limits the first line, seeks once and
 * then reads records in sequence. Selecting or clearing a row repaints it from the remembered text
 * without reading the file, so the page has to be shown first.
 */
#include "toolkit/widgets/fesbwshow.h"

#include <algorithm>
#include <cctype>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/structurenames.h"
#include "toolkit/widgets/fesbwkresliplovak.h"
#include "toolkit/widgets/fesbwstring.h"
#include "toolkit/draw/fewrline.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxSbw; }

// The colour number in the 15 characters after the marker: blank gives 0; anything that is
// not a whole number leaves the row black.
int markercolour(std::string_view field) {
  std::string_view t = usedpart(field);
  std::size_t b = t.find_first_not_of(' ');
  if (b == std::string_view::npos) return 0;
  t = t.substr(b);
  // One sign may precede the digits: "-12" gives -12, while "-" alone or "12a" gives black.
  std::size_t k = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (k == t.size()) return colors.ColorBlack;
  long v = 0;
  for (; k < t.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return colors.ColorBlack;
    v = std::min(v * 10 + (t[k] - '0'), 1000000000L);
  }
  return static_cast<int>(t[0] == '-' ? -v : v);
}

// Splits a record into the row's text and colour.
void takerow(int i, int k, const std::string& record) {
  std::string text = tofield(record, 256);
  // Stored with the marker still in it; only the copy to be shown is cut before the marker and
  // then shortened.
  sbw.SbwRowText(k, i) = text;
  std::size_t p = text.find("#$color");
  if (p != std::string::npos) {
    sbw.SbwRowColour(k, i) = markercolour(std::string_view(text).substr(p + 7, 15));
    text = tofield(text.substr(0, p), 256);
  } else {
    sbw.SbwRowColour(k, i) = colors.ColorBlack;
  }
  std::string shown;
  fecutname(text, shown, sbw.SbwChars(i), sbw.SbwCut(i));
  sbw.SbwRowShow(k, i) = tofield(shown, 256);
}

void writerow(int i, int k, bool selected) {
  int colour = sbw.SbwRowColour(k, i), background = colors.ColorWhite;
  if (selected) {
    background = colors.ColorBlue;
    // Only black turns white on the blue; a row with another colour keeps it.
    if (colour == colors.ColorBlack) colour = colors.ColorWhite;
  }
  float x = sbw.SbwXMin(i), yd = sbw.SbwRowYd(i);
  // A menu row is placed by its upper edge, a text row by its middle: with YMax 100 and yd 10, row
  // 3 goes to 80 or to 75.
  if (sbw.SbwType(i) == 1)
    fewrline(x, sbw.SbwYMax(i) - (k - 1) * yd, sbw.SbwXMax(i) - x, sbw.SbwRowShow(k, i), colour, background, 256);
  else
    fewrline(x, sbw.SbwYMax(i) - (k - 0.5f) * yd, 0.f, sbw.SbwRowShow(k, i), colour, background, 256);
}

void show(int i, int f, bool slider) {
  if (!valid(i)) return;
  int n = sbw.SbwNLines(i), rows = sbw.SbwRows(i);
  f = std::max(1, f);
  // With 100 lines and 20 rows the last possible start is 81, so the final page is still full.
  if (n >= rows) f = std::min(f, n - rows + 1);
  // A page beyond the end of the file leaves the window as it is.
  if (!fesbwseekline(i, f)) return;
  fefillrectangle(sbw.SbwXMin(i), sbw.SbwXMax(i), sbw.SbwYMin(i), sbw.SbwYMax(i), 4, 0, 0, colors.ColorWhite);
  sbw.SbwFirst(i) = f;
  bool end = false;
  std::string record;
  for (int k = 1; k <= std::min(n, rows); ++k) {
    int line = f + k - 1;
    if (!end) {
      // After the first failed read nothing more is read or drawn, and the remaining rows stay
      // white.
      end = unitreadrecord(sbw.SbwLn(i), record) != UnitOk;
      if (!end) takerow(i, k, record);
    }
    sbw.SbwLast(i) = line;
    if (!end) writerow(i, k, line == sbw.SbwSel(i));
  }
  if (slider) fesbwkresliplovak(i);
}

}  // namespace

void fesbwshow(int i, int first) { show(i, first, true); }

void fesbwshowpohni(int i, int first) { show(i, first, false); }

void fesbwlinedown(int i) {
  if (valid(i)) show(i, sbw.SbwFirst(i) + 1, true);
}

void fesbwlineup(int i) {
  if (valid(i)) show(i, sbw.SbwFirst(i) - 1, true);
}

void fesbwpagedown(int i) {
  if (valid(i)) show(i, sbw.SbwFirst(i) + sbw.SbwRows(i), true);
}

void fesbwpageup(int i) {
  if (valid(i)) show(i, sbw.SbwFirst(i) - sbw.SbwRows(i), true);
}

void fesbwitemon(int i, int k) {
  if (!valid(i)) return;
  if (sbw.SbwType(i) != 1) {
    sbw.SbwSel(i) = 0;
    return;
  }
  sbw.SbwSel(i) = sbw.SbwFirst(i) + k - 1;
  if (k >= 1 && k <= sbw.SbwRows(i)) writerow(i, k, true);
}

void fesbwitemoff(int i, int k) {
  if (!valid(i)) return;
  sbw.SbwSel(i) = 0;
  if (sbw.SbwType(i) == 1 && k >= 1 && k <= sbw.SbwRows(i)) writerow(i, k, false);
}

}  // namespace vorn
