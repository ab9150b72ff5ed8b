/*
 * Counts the reflections in the file on unit 95 and leaves that file positioned for what is
 * written next. The count walks the records with the first line of formc.FormatM95, after prvnim95
 * has dealt with the header. The question is asked only when the count is above zero, and its
 * answer settles both the final position and nref.
 */
#include "datred/import/nastavm95.h"

#include <string>

#include "crystal/const.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

constexpr int M95 = 95;

// The first line of the record format: number, indices, angles, I, sigma and time.
std::string firstline() {
  const std::string& f = formc.FormatM95;
  const std::size_t slash = f.find('/');
  std::string head = f.substr(0, slash);
  // Up to the time field (the flags are not needed).
  const std::size_t flags = head.rfind(',');
  // A trailing field that begins with 2i is cut off, so "(i6,f8.2,2i2" becomes "(i6,f8.2" before
  // the closing bracket is added.
  if (flags != std::string::npos && head.compare(flags + 1, 2, "2i") == 0) head.resize(flags);
  return head + ")";
}

int indexcount() {
  // Takes the repeat count after the first comma: "(i6,4i4,..." gives 4. No digits give 1, and the
  // cap of 6 is the size of ih in countm95.
  const std::string& f = formc.FormatM95;
  const std::size_t p = f.find(',');
  int n = 0;
  for (std::size_t i = p + 1; i < f.size() && f[i] >= '0' && f[i] <= '9'; i++) n = 10 * n + (f[i] - '0');
  return n < 1 ? 1 : (n > 6 ? 6 : n);
}

}  // namespace

void countm95(int& nref, int& lines, int& ich) {
  nref = 0;
  lines = 0;
  ich = 0;
  prvnim95(ich);
  if (ich != 0) return;
  const std::string format = firstline();
  const int n = indexcount();
  for (;;) {
    std::string line;
    if (unitreadrecord(M95, line) != UnitOk) break;
    int no = 0, ih[6] = {};
    float ang[4] = {}, ri = 0.f, rs = 0.f, time = 0.f;
    if (recread(format, line, {no, recarrin(ih, n), recarrin(ang, 4), ri, rs, time}) != RecOk) break;
    lines++;
    // A record that breaks off here is missing from nref, although its first line is already in
    // lines.
    if (unitreadrecord(M95, line) != UnitOk) break;
    lines++;
    nref++;
    for (;;) {
      if (unitreadrecord(M95, line) != UnitOk) break;
      int k = 0;
      std::string word;
      kus(line, k, word);
      if (!eqigcase(word.substr(0, 4), "prof")) {
        // This line opens the next reflection, so it is put back for the outer loop to read.
        unitbackspace(M95);
        break;
      }
      lines++;
    }
    zakladd.TimeLast = time;
  }
}

void nastavm95(std::string_view title, int& nref, int& ich) {
  int lines = 0;
  countm95(nref, lines, ich);
  if (ich != 0) return;
  // The count has moved the unit. The start is also the final position for an empty file and for
  // Rewrite.
  unitrewind(M95);
  if (nref <= 0) return;
  const std::string text = std::string(usedpart(title)) + " already contains " + std::to_string(nref) + " reflections";
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 200.f, 2, 0, text, 0, colors.ColorLightGray, 0, 0);
  fequestcrwmake(id, 60.f, 1, 56.f, 2, "%Append", "C", defsize.CrwXd, defsize.CrwYd, 0, 1);
  const int append = cross.CrwLastMade;
  fequestcrwmake(id, 140.f, 1, 136.f, 2, "%Rewrite", "C", defsize.CrwXd, defsize.CrwYd, 0, 1);
  const int rewrite = cross.CrwLastMade;
  fequestcrwopen(append, true);
  fequestcrwopen(rewrite, false);
  int flag = 0, qich = 0;
  for (;;) {
    fequestevent(id, flag, qich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  const bool toappend = crwlogicquest(append);
  fequestremove(id);
  if (qich != 0) {
    ich = 1;
    return;
  }
  if (toappend) {
    std::string line;
    // Reading until no record is left puts the unit behind the last one, ready for appending.
    while (unitreadrecord(M95, line) == UnitOk) {
    }
  } else {
    nref = 0;
  }
}

}  // namespace vorn
