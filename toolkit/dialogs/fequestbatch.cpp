#include "toolkit/dialogs/fequestbatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/kart.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/selw.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/widgets/fesbwstring.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

std::string title(int id) {
  std::string t = id >= 1 && id <= MaxQuest ? quest.QuestTitle(id) : std::string();
  return t.empty() ? std::string("Dialog") : t;
}

void log(int id, std::string_view label, std::string_view value) {
  batchnote(title(id) + ": " + withouthotkey(usedpart(label)) + " = " + std::string(value));
}

void nofit(int id, std::string_view record, std::string_view label) {
  batchwarning(record, "matches nothing open",
               "its value does not fit \"" + withouthotkey(usedpart(label)) + "\" of \"" + title(id) + "\"");
}

// A click made by a record: nothing was typed into the focused window, whose value a record
// already checked, so no check of its leaving comes first.
void setevent(int type, int local, int abs) {
  if (type != kEventNone) quest.QuestEdwFocus = 0;
  event.EventType = type;
  event.EventNumber = local;
  event.EventNumberAbs = abs;
  event.ControlDown = event.ShiftDown = false;
}

// The numbers of window G's kind read from TEXT without a message; false when they do not
// read or an integer lies outside the bounds of its arrows.
bool numbersfit(int g, std::string_view text) {
  const int mode = edw.EdwMode(g), n = std::abs(mode) % 10;
  if (mode == 0 || n == 0 || usedpart(text).empty()) return true;
  int k = 0, fail = 0;
  if (mode > 0) {
    float x[9] = {};
    sttoreal(text, k, x, n, false, fail);
    return fail == 0;
  }
  int v[9] = {};
  sttoint(text, k, v, n, false, fail);
  if (fail != 0) return false;
  if (edw.EdwUp(g) == 0) return true;
  const int lo = edw.EdwValue(2, g).n, hi = edw.EdwValue(3, g).n;
  return v[0] >= std::min(lo, hi) && v[0] <= std::max(lo, hi);
}

// SHOWN names a window without a label of its own.
QuestBatchStep setedw(int id, int g, std::string_view record, const std::string& value, std::string_view shown = {}) {
  const std::string name = shown.empty() ? std::string(edw.EdwLabel(g)) : std::string(shown);
  if (!numbersfit(g, value)) {
    nofit(id, record, name);
    return QuestBatchStep::Next;
  }
  // A value longer than the window keeps is refused whole, never cut.
  if (usedpart(value).size() > 256) {
    batchwarning(record, "is not taken",
                 "its value is longer than the 256 characters of \"" + withouthotkey(usedpart(name)) + "\"");
    return QuestBatchStep::Next;
  }
  edw.EdwText(g) = tofield(value, 256);
  edw.EdwLen(g) = edw.EdwCaret(g) = static_cast<int>(usedpart(value).size());
  feedwopen(g);
  log(id, name, value);
  setevent(kEventNone, 0, 0);
  int res = 0;
  fecheckstringedw(g, res);
  if (res == 2) return QuestBatchStep::Check;
  setevent(kEventNone, 0, 0);
  return QuestBatchStep::Next;
}

// SHOWN names a box without a label of its own.
QuestBatchStep setcrw(int id, int g, std::string_view record, const std::string& value, std::string_view shown = {}) {
  const std::string name = shown.empty() ? std::string(cross.CrwText(g)) : std::string(shown);
  const std::string v = lowered(value);
  const int want = v == "on" ? 1 : (v == "off" ? 0 : -1);
  // A radio button is chosen, never cleared: another one of its group is.
  if (want < 0 || (cross.CrwGroup(g) != 0 && want == 0)) {
    nofit(id, record, name);
    return QuestBatchStep::Next;
  }
  log(id, name, value);
  if ((want == 1) == cross.CrwOn(g)) return QuestBatchStep::Next;
  setevent(kEventCheckBox, g - cross.CrwFr + 1, g);
  return QuestBatchStep::Event;
}

// A selection line matches when its text is the value, or begins with it up to a blank or "|".
bool linematches(std::string_view text, const std::string& value) {
  const std::string t = lowered(std::string(usedpart(text))), w = lowered(value);
  std::size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos || w.empty()) return false;
  if (t.compare(a, w.size(), w) != 0) return false;
  const std::size_t e = a + w.size();
  return e == t.size() || t[e] == ' ' || t[e] == '|';
}

QuestBatchStep setselw(int id, std::string_view record, const std::string& value) {
  for (int g = selw.SelwFr; g <= selw.SelwMax && g <= MaxSelw; ++g) {
    const int s = selw.SelwState(g);
    if ((s != 1 && s != 2) || !linematches(selw.SelwText(g), value)) continue;
    log(id, title(id), value);
    questloop.SelwClicked = 0;
    setevent(kEventSelection, g - selw.SelwFr + 1, g);
    return QuestBatchStep::Event;
  }
  nofit(id, record, title(id));
  return QuestBatchStep::Next;
}

// The label of RECORD "label = value" is that of an open edit window or box.
bool itemnamed(std::string_view record) {
  std::string label, value;
  if (!batchassignment(record, label, value)) return false;
  for (int g = edw.EdwFr; g <= edw.EdwMax && g <= MaxEdw; ++g)
    if (edw.EdwState(g) == 1 && batchlabelmatches(label, edw.EdwLabel(g))) return true;
  for (int g = cross.CrwFr; g <= cross.CrwMax && g <= MaxCrw; ++g) {
    const int s = cross.CrwState(g);
    if ((s == 1 || s == 2) && batchlabelmatches(label, cross.CrwText(g))) return true;
  }
  return false;
}

int keybox(const std::string& label) {
  const std::string suffix = " key";
  if (label.size() <= suffix.size() || lowered(label.substr(label.size() - suffix.size())) != suffix) return 0;
  const std::string name = label.substr(0, label.size() - suffix.size());
  for (int e = edw.EdwFr; e <= edw.EdwMax && e <= MaxEdw; ++e) {
    if (edw.EdwState(e) != 1 || !batchlabelmatches(name, edw.EdwLabel(e))) continue;
    const float ymid = (edw.EdwYMin(e) + edw.EdwYMax(e)) * .5f;
    int best = 0;
    for (int g = cross.CrwFr; g <= cross.CrwMax && g <= MaxCrw; ++g) {
      const int st = cross.CrwState(g);
      if ((st != 1 && st != 2) || !usedpart(withouthotkey(usedpart(cross.CrwText(g)))).empty()) continue;
      if (cross.CrwXMin(g) < edw.EdwXMax(e) || std::fabs((cross.CrwYMin(g) + cross.CrwYMax(g)) * .5f - ymid) > 1.f)
        continue;
      if (best == 0 || cross.CrwXMin(g) < cross.CrwXMin(best)) best = g;
    }
    return best;
  }
  return 0;
}

// LABEL is TITLE followed by a place number ("Position 2").
bool placed(const std::string& label, const std::string& title, int& place) {
  const std::size_t blank = label.find_last_of(' ');
  if (blank == std::string::npos || blank + 1 >= label.size()) return false;
  const std::string number = label.substr(blank + 1);
  if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3) return false;
  if (!batchlabelmatches(label.substr(0, blank), title)) return false;
  place = std::stoi(number);
  return place >= 1;
}

bool unlabelled(int g) {
  return edw.EdwState(g) == 1 && usedpart(withouthotkey(usedpart(edw.EdwLabel(g)))).empty();
}

// The text dialog ID drew nearest before edit window G: on its line the nearest one left of
// it, else the nearest one above it within two lines; -1 when none.
int textbefore(int id, int g) {
  const std::vector<QuestText>& texts = quest.QuestTexts(id);
  const float ymid = (edw.EdwYMin(g) + edw.EdwYMax(g)) * .5f, half = (edw.EdwYMax(g) - edw.EdwYMin(g)) * .5f;
  int left = -1, above = -1;
  for (int k = 0; k < static_cast<int>(texts.size()); ++k) {
    const QuestText& t = texts[static_cast<std::size_t>(k)];
    if (std::fabs(t.Y - ymid) <= half + 1.f) {
      if (t.X <= edw.EdwXMin(g) && (left < 0 || t.X > texts[static_cast<std::size_t>(left)].X)) left = k;
    } else if (t.Y > ymid && t.Y - ymid <= 30.f) {
      if (above < 0 || t.Y < texts[static_cast<std::size_t>(above)].Y) above = k;
    }
  }
  return left >= 0 ? left : above;
}

// A push button showing only a sign ("#", "^") goes by the text drawn nearest beside it on its
// line.
bool namesbutton(int id, int g, std::string_view record) {
  const std::string face = withouthotkey(usedpart(but.ButtonText(g)));
  if (std::any_of(face.begin(), face.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) return false;
  const std::vector<QuestText>& texts = quest.QuestTexts(id);
  const float ymid = (but.ButtonYMin(g) + but.ButtonYMax(g)) * .5f, half = (but.ButtonYMax(g) - but.ButtonYMin(g)) * .5f;
  int best = -1;
  float gap = 0.f;
  for (int k = 0; k < static_cast<int>(texts.size()); ++k) {
    const QuestText& t = texts[static_cast<std::size_t>(k)];
    if (std::fabs(t.Y - ymid) > half + 1.f) continue;
    const float d = std::min(std::fabs(t.X - but.ButtonXMin(g)), std::fabs(t.X - but.ButtonXMax(g)));
    if (best < 0 || d < gap) best = k, gap = d;
  }
  return best >= 0 && batchlabelmatches(record, withouthotkey(usedpart(texts[static_cast<std::size_t>(best)].Text)));
}

// The PLACE-th (from 1) edit window without a label whose nearest text before it is LABEL.
int namedbytext(int id, const std::string& label, int place) {
  const std::vector<QuestText>& texts = quest.QuestTexts(id);
  int found = 0;
  for (int g = edw.EdwFr; g <= edw.EdwMax && g <= MaxEdw; ++g) {
    if (!unlabelled(g)) continue;
    const int k = textbefore(id, g);
    if (k >= 0 && batchlabelmatches(label, withouthotkey(usedpart(texts[static_cast<std::size_t>(k)].Text))) &&
        ++found == place)
      return g;
  }
  return 0;
}

// The line of an open list (a scroll window of lines) of the dialog that RECORD names, as
// batchlinenamed; false when it names none.
bool listline(std::string_view record, int& g, int& line) {
  for (g = sbw.SbwFr; g <= sbw.SbwMax && g <= MaxSbw; ++g) {
    if (sbw.SbwState(g) != 1 || sbw.SbwType(g) != 1 || sbw.SbwNLines(g) < 1) continue;
    std::vector<std::string> lines;
    for (int k = 1; k <= sbw.SbwNLines(g); ++k) lines.push_back(std::string(usedpart(fesbwstring(k, g))));
    line = batchlinenamed(record, lines) + 1;
    if (line >= 1) return true;
  }
  return false;
}

// Selects LINE of list G as a click on it would; a line off the page comes to its top.
void selectline(int id, int g, int line) {
  const int first = sbw.SbwFirst(g), old = sbw.SbwSel(g);
  if (line >= first && line - first < sbw.SbwRows(g) && line <= sbw.SbwLast(g)) {
    if (old >= first && old - first < sbw.SbwRows(g)) fesbwitemoff(g, old - first + 1);
    fesbwitemon(g, line - first + 1);
  } else {
    sbw.SbwSel(g) = line;
    fesbwshow(g, line);
  }
  sbw.SbwActive = g;
  batchnote(title(id) + ": line " + std::to_string(line) + " \"" + std::string(usedpart(fesbwstring(line, g))) + "\"");
}

bool anyselw() {
  for (int g = selw.SelwFr; g <= selw.SelwMax && g <= MaxSelw; ++g)
    if (selw.SelwState(g) == 1 || selw.SelwState(g) == 2) return true;
  return false;
}

}  // namespace

QuestBatchStep fequestbatchstep(int id) {
  std::string record;
  // A record 'TEXT = Yes' waits for its question unless TEXT names an item of this dialog,
  // which then says that the value does not fit.
  if (!batchnextrecord(record, itemnamed)) return QuestBatchStep::Enter;
  // An answer is for a question that comes later.
  if (batchyesno(record) >= 0) return QuestBatchStep::Enter;
  batchtakerecord(itemnamed);
  if (batchlabelmatches(record, "Ok")) return QuestBatchStep::Enter;
  if (batchlabelmatches(record, "Esc")) return QuestBatchStep::Esc;
  std::string label, value;
  // A record naming a push button of the dialog presses it.
  if (record.find('=') == std::string::npos)
    for (int g = but.ButtonFr; g <= but.ButtonMax && g <= MaxButtons; ++g) {
      const int st = but.ButtonState(g);
      if ((st != 1 && st != 2) || g == quest.OkButton || g == quest.EscButton) continue;
      const bool face = batchlabelmatches(record, but.ButtonText(g));
      if (!face && !namesbutton(id, g, record)) continue;
      batchnote(title(id) + ": " + (face ? withouthotkey(usedpart(but.ButtonText(g))) : std::string(usedpart(record))) +
                " pressed");
      setevent(kEventButton, g - but.ButtonFr + 1, g);
      return QuestBatchStep::Event;
    }
  // A record naming a page of a tab card brings it to the front.
  if (record.find('=') == std::string::npos && kart.KartActive != 0)
    for (int k = 1; k <= kart.KartPages && k <= MaxKartPages; ++k) {
      if (!batchlabelmatches(record, withouthotkey(usedpart(kart.KartTitle(k))))) continue;
      batchnote(title(id) + ": page " + withouthotkey(usedpart(kart.KartTitle(k))));
      if (k == kart.KartPage) return QuestBatchStep::Next;
      setevent(kEventTabPage, k, 0);
      return QuestBatchStep::Event;
    }
  // A record naming a line of a list selects it; a "label = value" one only when the label names
  // no item of the dialog.
  if (int g = 0, line = 0; (record.find('=') == std::string::npos || !itemnamed(record)) && listline(record, g, line)) {
    selectline(id, g, line);
    return QuestBatchStep::Next;
  }
  if (!batchassignment(record, label, value)) {
    batchwarning(record, "matches nothing open", "\"" + title(id) + "\" takes \"label = value\", \"Ok\" or \"Esc\"");
    return QuestBatchStep::Next;
  }
  for (int g = edw.EdwFr; g <= edw.EdwMax && g <= MaxEdw; ++g)
    if (edw.EdwState(g) == 1 && batchlabelmatches(label, edw.EdwLabel(g))) return setedw(id, g, record, value);
  for (int g = cross.CrwFr; g <= cross.CrwMax && g <= MaxCrw; ++g) {
    const int s = cross.CrwState(g);
    if ((s == 1 || s == 2) && batchlabelmatches(label, cross.CrwText(g))) return setcrw(id, g, record, value);
  }
  // An edit window without a label goes by the dialog's title, the first one by the title
  // alone and each by the title and its place among them ("Position 2"); the title alone also
  // names the only edit window of a dialog.
  int place = 0;
  const bool titled = batchlabelmatches(label, title(id)) || placed(label, title(id), place);
  if (titled) {
    int count = 0, open = 0, only = 0;
    for (int g = edw.EdwFr; g <= edw.EdwMax && g <= MaxEdw; ++g) {
      if (edw.EdwState(g) != 1) continue;
      ++open;
      only = g;
      if (unlabelled(g) && ++count == std::max(place, 1)) return setedw(id, g, record, value, label);
    }
    if (place == 0 && open == 1) return setedw(id, only, record, value);
  }
  // Or by the text drawn nearest before it ("Translation vector"), the N-th of those that share
  // that text as "TEXT N".
  if (const int g = namedbytext(id, label, 1); g > 0) return setedw(id, g, record, value, label);
  if (std::size_t blank = label.find_last_of(' '); blank != std::string::npos) {
    int n = 0;
    const std::string head = label.substr(0, blank);
    if (placed(label, head, n))
      if (const int g = namedbytext(id, head, n); g > 0) return setedw(id, g, record, value, label);
  }
  // "NAME key": the box without a label just after the edit window NAME on its line, the
  // refinement key of a parameter.
  if (const int g = keybox(label); g > 0) return setcrw(id, g, record, value, label);
  // A list of selection lines goes by the dialog's title.
  if (anyselw() && batchlabelmatches(label, title(id))) return setselw(id, record, value);
  std::vector<std::string> items;
  for (int g = edw.EdwFr; g <= edw.EdwMax && g <= MaxEdw; ++g)
    if (edw.EdwState(g) == 1) items.push_back(withouthotkey(usedpart(edw.EdwLabel(g))));
  for (int g = cross.CrwFr; g <= cross.CrwMax && g <= MaxCrw; ++g)
    if (cross.CrwState(g) == 1 || cross.CrwState(g) == 2) items.push_back(withouthotkey(usedpart(cross.CrwText(g))));
  const std::vector<std::string> nearest = batchnearest(label, items);
  batchwarning(record, "matches nothing open",
               "\"" + title(id) + "\" has no item \"" + label + "\"" +
                   (nearest.empty() ? std::string() : "; the nearest are " + batchquoted(nearest)));
  return QuestBatchStep::Next;
}

}  // namespace vorn
