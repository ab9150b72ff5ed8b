/*
 * Joins the lines into one work text with blanks between them, then deals its words out again into
 * lines no longer than the width. The result goes back into the caller's array, which is possible
 * because the words come from the copy.
 */
#include "toolkit/draw/feformatinfo.h"

#include <string_view>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {
constexpr std::size_t WorkLength = 4000;
constexpr int WordLength = 80;

void store(std::string& line, std::string_view text) {
  // The line keeps the length it came with, so a width above that length would lose the end of the
  // text.
  line = tofield(text, static_cast<int>(line.size()));
}
}  // namespace

void feformatinfo(std::string* lines, int& n, int width, int nmax) {
  bool marker = false;
  for (int i = 1; i <= n; ++i) {
    if (usedpart(lines[i - 1]) == "@") {
      n = i - 1;
      marker = true;
      break;
    }
  }
  if (width < 1) {
    int sum = 0, count = 0;
    for (int i = 1; i <= n; ++i) {
      const int len = idel(lines[i - 1]);
      if (len > 0) {
        sum += len;
        ++count;
      }
    }
    if (count == 0) return;
    // Used lengths 10 and 21 give 31 / 2 + 1 = 16.
    width = sum / count + 1;
  }
  std::string work;
  for (int i = 1; i <= n; ++i) {
    std::string part = i > 1 ? " " : "";
    part += usedpart(lines[i - 1]);
    if (work.size() + part.size() > WorkLength) {
      // The work text is filled to its limit and the remaining input is dropped.
      work += part.substr(0, WorkLength - work.size());
      break;
    }
    work += part;
  }
  // Words are read from the work text while output lines overwrite the caller's lines.
  int m = 0, k = 0;
  std::string current, word;
  const int worklen = static_cast<int>(work.size());
  while (k < worklen) {
    kus(work, k, word, WordLength);
    const std::string_view w = usedpart(word);
    if (w.empty()) break;
    // The 1 is the blank between words: with width 10, "alpha" and "beta" just fit. A word longer
    // than the width gets a line of its own.
    if (current.empty() || static_cast<int>(current.size() + 1 + w.size()) > width) {
      if (!current.empty()) store(lines[m - 1], current);
      // The last allowed line is already stored here, so clearing current prevents a second store
      // below.
      if (m + 1 > nmax) {
        current.clear();
        break;
      }
      ++m;
      current = w;
    } else {
      current += ' ';
      current += w;
    }
  }
  if (!current.empty()) store(lines[m - 1], current);
  n = m;
  if (marker && n < nmax) store(lines[n++], "@");
}

}  // namespace vorn
