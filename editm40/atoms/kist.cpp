/*
 * Shows an array of keys as a string of digits in a one-line dialog and writes the edited string
 * back into the same array. digits and readdigits undo each other for keys 0 to 9. The string is
 * read whenever the field is left and once more on Ok, and a string that does not fit changes
 * nothing.
 */
#include "editm40/atoms/kist.h"

#include <algorithm>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/messages/messages.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

std::string digits(const int* keys, int n) {
  std::string s;
  // The clamp keeps one character per key, so that positions in the string match the array: 12 is
  // shown as 9 and -1 as 0.
  for (int k = 0; k < n; ++k) s.push_back(static_cast<char>('0' + std::clamp(keys[k], 0, 9)));
  return s;
}

// The digits of text into keys; false (keys unchanged) unless it holds exactly n digits.
bool readdigits(const std::string& text, int* keys, int n) {
  // Digits are collected first and copied once the count is right. With n 3, "1 01" gives 1, 0, 1,
  // while "10" and "1x1" are refused.
  std::string d;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    d.push_back(c);
  }
  if (static_cast<int>(d.size()) != n) return false;
  for (int k = 0; k < n; ++k) keys[k] = d[static_cast<std::size_t>(k)] - '0';
  return true;
}

}  // namespace

bool kist(int* keys, int n, std::string_view label, std::string_view title) {
  n = std::clamp(n, 0, 50);
  const float labelwidth = fetxlengthunder(label);
  const float width = std::max({fetxlengthunder(title) + 10.f, labelwidth + 18.f, 80.f});
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, width, 0, 1, title, 0, colors.ColorLightGray, 0, 0);
  const float xe = 5.f + labelwidth + 5.f;
  fequestedwmake(id, 5.f, 1, xe, 1, label, "L", std::max(width - xe - 5.f, 8.f), defsize.EdwYd, 1);
  const int field = edw.EdwLastMade;
  fequeststringedwopen(field, digits(keys, n));
  // Keys read back from a field that is left badly are never taken.
  auto check = [&]() {
    if (readdigits(edwstringquest(field), keys, n)) {
      // The string is written back without the blanks the user may have typed.
      fequeststringedwopen(field, digits(keys, n));
      return true;
    }
    fechybne(-1.f, -1.f, "incorrect integer string, try again", "", 0, 2);
    // The current event is pointed back at the field, so that the dialog goes on there after the
    // message.
    event.EventType = kEventEditWindow;
    event.EventNumber = field;
    event.EventNumberAbs = edw.EdwFr + field - 1;
    return false;
  };
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      // A string that cannot be read on Ok ends the dialog like Esc, with the result true.
      if (ich == 0 && !readdigits(edwstringquest(field), keys, n)) {
        fequestremove(id);
        return true;
      }
      break;
    }
    if (event.CheckType == kEventEditWindow && event.CheckNumber == field) {
      check();
    } else {
      nebylosetren();
    }
  }
  fequestremove(id);
  return ich != 0;
}

}  // namespace vorn
