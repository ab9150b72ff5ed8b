/*
 * Compares up to nine files of another structure with those of the current one, lets the user tick
 * rows and then copies or deletes. copyin runs straight through: it refuses the current structure
 * as source, gathers the rows, builds the dialog, waits for its end, reads the ticks and only then
 * touches files. Rows, checkboxes and ticks are tied together by position alone, so row j must
 * stay with checkbox first + j throughout.
 */
#include "main/copyin.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/but.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

struct Row {
  int ext;      // entry of the extension table
  bool remove;  // only the target has the file
  std::string text;
};

// Text in fixed columns: each piece starts at its column (counted from 1).
std::string columns(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string s;
  for (const auto& [col, piece] : pieces) {
    // The pieces {1, "m40"} and {10, "exists"} give "m40", six blanks and "exists". A piece that
    // overruns the next column is not cut; the next one follows it directly.
    if (s.size() < static_cast<size_t>(col - 1)) s.resize(static_cast<size_t>(col - 1), ' ');
    s += piece;
  }
  return s;
}

bool samestructure(std::string_view a, std::string_view b) {
  namespace fs = std::filesystem;
  // Relative parts and links are resolved first, so "own" and "../work/own" are equal inside the
  // folder work. The base name itself need not exist as a file.
  std::error_code e1, e2;
  const fs::path pa = fs::weakly_canonical(fs::absolute(fs::path(std::string(a)), e1), e1);
  const fs::path pb = fs::weakly_canonical(fs::absolute(fs::path(std::string(b)), e2), e2);
  return !e1 && !e2 && pa == pb;
}

}  // namespace

bool copystructurefile(std::string_view from, std::string_view to) {
  if (copyfile(from, to)) return true;
  fechybne(-1.f, -1.f, "the file \"" + std::string(usedpart(from)) + "\" could not be copied",
           "onto \"" + std::string(usedpart(to)) + "\", which is left as it was", 0, 2);
  return false;
}

void copyin(std::string_view source) {
  const std::string src(usedpart(source)), dst = structurebase();
  if (samestructure(src, dst)) {
    fechybne(-1.f, -1.f, "the structure \"" + src + "\" is the current one", "it cannot be copied onto itself", 0,
             2);
    return;
  }
  std::vector<Row> rows;
  for (int i = 1; i <= 9; ++i) {
    const std::string ext(usedpart(units.ExtM(i)));
    const bool insource = existfile(src + ext), intarget = units.ExistM(i) != 0;
    // An extension found on neither side gets no row, so row numbers and extension numbers part:
    // with only 1 and 4 present, row 1 (counted from 0) holds ext 4. That is why Row carries ext.
    if (!insource && !intarget) continue;
    const bool remove = intarget && !insource;
    rows.push_back({i, remove,
                    columns({{1, ext.substr(1)},
                             {10, insource ? "exists" : "empty"},
                             {20, intarget ? "exists" : "empty"},
                             {30, remove ? "Delete it?" : "Overwrite it?"}})});
  }
  if (rows.empty()) return;
  const int n = static_cast<int>(rows.size());
  const float w = fetxlength(rows.front().text) + defsize.CheckXd + 15.f;
  // Three rows give h = 73 and stand at 50, 40 and 30; the last row comes out at 30 for any number
  // of rows.
  const float h = 43.f + 10.f * static_cast<float>(n);
  int id = nextquestid();
  fequestabscreate(id, -1.f, -1.f, w, h, " ", 0, colors.ColorLightGray, 0, 0);
  const float xl = 10.f + defsize.CheckXd;
  fequestabslabelmake(id, xl, h - 5.f, columns({{1, "File"}, {10, "Source =>"}, {20, "Target"}}), "L");
  fequestabslinemake(id, h - 10.f);
  int first = 0;
  float yc = h - 23.f;
  for (const Row& r : rows) {
    fequestabscrwmake(id, xl, yc + 1.f, 5.f, yc, r.text, "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    if (first == 0) first = cross.CrwLastMade;
    yc -= 10.f;
  }
  const char* const alllabel = "%All files";
  const float bw = fetxlengthunder(alllabel) + 10.f;
  // Above the Ok and Esc buttons, which take the dialog's bottom.
  fequestabsbuttonmake(id, (w - bw) / 2.f, 19.f, bw, defsize.ButYd, alllabel);
  const int all = but.ButtonLastMade;
  // The first three extensions start ticked, also where the row is a deletion.
  for (int j = 0; j < n; ++j) fequestcrwopen(first + j, rows[static_cast<size_t>(j)].ext <= 3);
  fequestbuttonopen(all, 1);
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && event.CheckNumber == all) {
      for (int j = 0; j < n; ++j) fequestcrwon(first + j);
      fequestbuttonoff(all);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  // The ticks are read while the dialog still exists; after Esc they are dropped unused.
  std::vector<bool> ticked(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) ticked[static_cast<size_t>(j)] = crwlogicquest(first + j);
  fequestremove(id);
  if (ich != 0) return;
  for (int j = 0; j < n; ++j) {
    if (!ticked[static_cast<size_t>(j)]) continue;
    const Row& r = rows[static_cast<size_t>(j)];
    const std::string ext(usedpart(units.ExtM(r.ext)));
    // A failed copy shows its own error, and the loop goes on with the next ticked row.
    if (r.remove) deletefile(dst + ext);
    else copystructurefile(src + ext, dst + ext);
  }
}

}  // namespace vorn
