#include "main/codal.h"

#include <string>

#include "main/framereset.h"
#include "main/menutree.h"
#include "main/quit.h"
#include "main/testuzavreni.h"
#include "platform/baskeys.h"
#include "platform/deletepomfiles.h"
#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/messages.h"
#include "platform/units.h"

namespace vorn {

namespace {

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// The Run lines are named by their first word only ("Refine" for "%Refine       CtrlR").
std::string firstword(std::string_view s) {
  std::string t = trimmed(s);
  size_t sp = t.find(' ');
  return sp == std::string::npos ? t : t.substr(0, sp);
}

bool matches(std::string_view part, std::string_view text) {
  std::string t = trimmed(text);
  return !t.empty() && eqigprocenta(trimmed(part), t);
}

}  // namespace

bool batchcommand(std::string_view record, int& kind, int& menu, int& item) {
  kind = menu = item = 0;
  std::string rec(record.substr(0, 80));
  size_t arrow = rec.find("->");
  if (arrow == std::string::npos) return false;
  std::string titlepart = rec.substr(0, arrow);
  std::string rest = rec.substr(arrow + 2);
  int t = 0;
  for (int i = 1; i <= MenuTitles && t == 0; ++i)
    if (matches(titlepart, menutree.TitleText(i))) t = i;
  if (t == 0) return false;
  std::string linepart = rest, subpart;
  size_t arrow2 = rest.find("->");
  if (arrow2 != std::string::npos) {
    linepart = rest.substr(0, arrow2);
    subpart = rest.substr(arrow2 + 2);
  }
  linepart = linepart.substr(0, 50);
  int l = 0;
  for (int i = 1; i <= MenuLines && l == 0; ++i) {
    const std::string& text = menutree.MenuText(i, t);
    if (matches(linepart, t == 3 ? firstword(text) : std::string_view(text))) l = i;
  }
  if (l == 0) return false;
  int s = 0;
  if (!trimmed(subpart).empty()) {
    for (int i = 1; i <= MenuLines && s == 0; ++i)
      if (matches(subpart, menutree.SubText(i, l, t))) s = i;
    if (s == 0) return false;
  }
  kind = t;
  menu = l;
  item = s;
  return true;
}

void codal(int& kind, int& menu, int& item) {
  kind = menu = item = 0;
  testuzavreni();
  framereset();
  setmenutexts();
  setmenuflags();
  if (baskeys.GraphicsOn) {
    // The drawn menu is not built yet: without it the loop cannot go on.
    fechybne(-1.f, -1.f, "\"codal\" is not built yet", "", 0, 2);
    quitsequence(1);
  }
  for (;;) {
    std::string record;
    int rc = baskeys.BatchUnit > 0 ? unitreadrecord(baskeys.BatchUnit, record) : UnitNotOpen;
    if (rc != UnitOk) {
      // The end of the command file ends the run as Exit does.
      quitsequence(0);
    }
    if (!batchcommand(record, kind, menu, item)) continue;
    framereset();
    return;
  }
}

}  // namespace vorn
