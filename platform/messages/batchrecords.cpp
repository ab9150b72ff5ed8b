/*
 * Keeps the queue of records that follow a menu command in a batch run and hands them out as
 * answers to questions, choices and dialogs, while counting failures. All of it works on the one
 * global batchrecords, without a lock. A command starts with batchcommandstart, gets its records
 * through batchaddrecord, and ends with batchleftover, which warns about whatever was not taken.
 * In between, records are either looked at and then taken from the front, or, for 'TEXT = Yes/No',
 * picked from any place by batchanswer. Texts are compared in the form folded gives them.
 */
#include "platform/messages/batchrecords.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/messages/batchtermination.h"
#include "platform/messages/console.h"
#include "platform/messages/messages.h"
#include "platform/strings/fieldtext.h"

namespace vorn {

BatchRecords batchrecords;

void resetbatchrecords() { batchrecords = BatchRecords{}; }

namespace {

// Case, "%" and outer blanks ignored, inner runs of blanks as one.
std::string folded(std::string_view s) {
  std::string t;
  for (char c : trimmed(s, " \t")) {
    if (c == '%') continue;
    if (c == '\t') c = ' ';
    if (c == ' ' && !t.empty() && t.back() == ' ') continue;
    t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Trimmed a second time because dropping "%" can leave a blank at the end: "Yes %" becomes "yes
  // " in the loop and "yes" here. In the middle, "10 % max" becomes "10 max", since the second
  // blank meets one already kept.
  return trimmed(t, " \t");
}

bool istextanswer(std::string_view record) {
  std::string text;
  bool yes = false;
  return batchtextanswer(record, text, yes);
}

// The place of the next record that is not a text answer waiting for its question.
std::size_t nextplace(BatchItemTest item = nullptr) {
  std::size_t i = 0;
  const auto& r = batchrecords.Records;
  while (i < r.size() && istextanswer(r[i]) && !(item != nullptr && item(r[i]))) ++i;
  // Equals the size of Records when every record waits for its question, so callers must check it
  // before indexing.
  return i;
}

long long fileclockns(std::filesystem::file_time_type t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The quoted file of a question saying that it already exists, when this run did not write it:
// the user's own file, which only a record naming the question may replace.
std::string notours(std::string_view text) {
  // Start is 0 until batchstartcounting has run; before that no file can be told apart as the
  // user's, and none is reported.
  if (batchrecords.Start == 0 || text.find("already exists") == std::string_view::npos) return {};
  const std::size_t a = text.find('"');
  const std::size_t b = a == std::string_view::npos ? a : text.find('"', a + 1);
  if (b == std::string_view::npos || b == a + 1) return {};
  const std::string name(text.substr(a + 1, b - a - 1));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return {};
  const auto when = std::filesystem::last_write_time(name, ec);
  // A file last written at or after Start counts as this run's own. When its time cannot be read
  // it is not protected either.
  if (ec || fileclockns(when) >= batchrecords.Start) return {};
  return name;
}

}  // namespace

void batchstartcounting() {
  batchrecords.Counting = true;
  batchrecords.Start = fileclockns(std::filesystem::file_time_type::clock::now());
}

void batcherror() {
  if (batchrecords.Counting) ++batchrecords.Failures;
}

void batchfailure() { ++batchrecords.Failures; }

bool batchfailed() { return batchrecords.Failures > 0; }

void batchcommandstart(std::string_view command) {
  ++batchrecords.Commands;
  batchrecords.Command = trimmed(command, " \t");
  // Dropped without a warning, so batchleftover has to run before this for unused records to be
  // named.
  batchrecords.Records.clear();
}

void batchaddrecord(std::string_view record) { batchrecords.Records.push_back(trimmed(record, " \t")); }

bool batchnextrecord(std::string& record, BatchItemTest item) {
  batchstopifterminated();
  const std::size_t i = nextplace(item);
  if (batchrecords.Command.empty() || i >= batchrecords.Records.size()) return false;
  record = batchrecords.Records[i];
  return true;
}

void batchtakerecord(BatchItemTest item) {
  // Must get the same ITEM as the batchnextrecord call before it. With records "A = Yes" and
  // "x.txt", looking without a test shows "x.txt", while taking with a test that accepts "A = Yes"
  // would remove that one instead.
  const std::size_t i = nextplace(item);
  if (i >= batchrecords.Records.size()) return;
  batchrecords.Records.erase(batchrecords.Records.begin() + static_cast<long>(i));
  ++batchrecords.Taken;
}

bool batchaskedagain(std::string_view what) {
  BatchRecords& b = batchrecords;
  if (b.Command.empty()) return false;
  // All three must be unchanged: asked at 4 records taken in command 2, the same dialog asking
  // again at 4 and 2 gives true, but one record taken in between makes it false. The starting
  // counts of -1 never match, so a first question is never a repeat.
  const bool again = b.Asked == what && b.AskedTaken == b.Taken && b.AskedCommand == b.Commands;
  b.Asked = std::string(what);
  b.AskedTaken = b.Taken;
  b.AskedCommand = b.Commands;
  return again;
}

bool batchtextanswer(std::string_view record, std::string& text, bool& yes) {
  std::string label, value;
  if (!batchassignment(record, label, value)) return false;
  const int a = batchyesno(value);
  if (a < 0) return false;
  text = label;
  yes = a == 1;
  return true;
}

int batchanswer(std::string_view text, int preselection) {
  batchstopifterminated();
  auto& records = batchrecords.Records;
  const std::string question = folded(text);
  const bool active = !batchrecords.Command.empty();
  // Searches the whole queue, not just its front, and the first match wins. A label that folds to
  // nothing, as in "% = Yes", is skipped, because an empty text is found in every question and
  // would answer them all.
  for (std::size_t i = 0; active && i < records.size(); ++i) {
    std::string named;
    bool yes = false;
    if (!batchtextanswer(records[i], named, yes) || folded(named).empty() ||
        question.find(folded(named)) == std::string::npos)
      continue;
    // Copied before the erase, which destroys the record that the log line still quotes.
    const std::string r = records[i];
    records.erase(records.begin() + static_cast<long>(i));
    ++batchrecords.Taken;
    batchnote(std::string("Answer: ") + (yes ? "Yes" : "No") + " (the record \"" + r + "\")");
    return yes ? 1 : 0;
  }
  std::string record;
  const bool plain = batchnextrecord(record) && batchyesno(record) >= 0;
  const std::string kept = notours(text);
  // A plain Yes refused here is not taken: it stays next in the queue for a later question, or for
  // batchleftover to name. A plain No goes on to be taken as usual.
  if (!kept.empty() && (plain ? batchyesno(record) == 1 : preselection != 0)) {
    // A plain Yes may have been meant for another question; the user's file stays.
    batchnote("Answer: No (the file \"" + kept + "\" was not written by this run and is kept;");
    batchnote("        a record 'TEXT = Yes' with TEXT from the question rewrites it)");
    return 0;
  }
  if (plain) {
    batchtakerecord();
    const bool yes = batchyesno(record) == 1;
    batchnote(std::string("Answer: ") + (yes ? "Yes" : "No") + " (the record \"" + record + "\")");
    return yes ? 1 : 0;
  }
  if (preselection != 0 && preselection != 1) return -1;
  cekejnaenter();
  batchnote(std::string("Answer: ") + (preselection == 1 ? "Yes" : "No") + " (preselection)");
  return preselection;
}

int batchchoicenamed(const std::vector<std::string>& choices) {
  std::string record;
  if (!batchnextrecord(record)) return -1;
  const int k = batchlinenamed(record, choices);
  if (k < 0) return -1;
  batchtakerecord();
  batchnote("Answer: " + trimmed(choices[static_cast<std::size_t>(k)], " \t") + " (the record \"" + record + "\")");
  return k;
}

int batchlinenamed(std::string_view record, const std::vector<std::string>& lines) {
  const std::string w = folded(record);
  if (w.empty()) return -1;
  int start = -1, starts = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string t = folded(lines[k]);
    // An exact match wins even after lines that merely start with the record: with "Save as" and
    // "Save", the record "save" gives 1.
    if (t == w) return static_cast<int>(k);
    if (t.compare(0, w.size(), w) == 0) {
      start = static_cast<int>(k);
      ++starts;
    }
  }
  // With "Save as" and "Save all", the record "sav" starts two lines and gives -1 rather than a
  // guess.
  return starts == 1 ? start : -1;
}

void batchleftover() {
  while (!batchrecords.Records.empty()) {
    const std::string r = batchrecords.Records.front();
    batchrecords.Records.pop_front();
    batchwarning(r, "is left over", "\"" + batchrecords.Command + "\" did not take it");
  }
  // Cleared last, since the warnings above quote it. From here batchnextrecord finds nothing until
  // another command starts.
  batchrecords.Command.clear();
}

void batchwarning(std::string_view record, std::string_view what, std::string_view line2) {
  // The console form of a Warning; the run has no one to press Enter.
  consolewrite(" Warning - the record \"" + trimmed(record, " \t") + "\" " + std::string(what));
  if (!line2.empty()) consolewrite("           " + std::string(line2));
  // Counts even when Counting is false, unlike batcherror.
  ++batchrecords.Failures;
}

namespace {

// Edit distance with a single row: before its update row[j] still holds the value for the previous
// letter of A, and diag keeps the one up and to the left, which the update to its left has just
// overwritten.
std::size_t editdistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> batchnearest(std::string_view text, const std::vector<std::string>& names, int count) {
  const std::string t = folded(text);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const std::string& n : names)
    if (!folded(n).empty() && std::none_of(ranked.begin(), ranked.end(), [&](const auto& r) { return r.second == n; }))
      // A record that begins a long name well is near it too.
      ranked.emplace_back(std::min(editdistance(t, folded(n)), editdistance(t, folded(n).substr(0, t.size())) + 1), n);
  // Stable, so equally near names keep their order in NAMES. For "sec", the name "section" ranks
  // at 1 (its start matches, plus one) instead of the 4 of the whole name.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < ranked.size() && static_cast<int>(i) < count; ++i) out.push_back(ranked[i].second);
  return out;
}

std::string batchquoted(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

void batchnote(std::string_view text) { consolewrite(" " + std::string(text)); }

int batchyesno(std::string_view record) {
  const std::string r = folded(record);
  return r == "yes" ? 1 : (r == "no" ? 0 : -1);
}

bool batchassignment(std::string_view record, std::string& label, std::string& value) {
  const std::size_t eq = record.find('=');
  if (eq == std::string_view::npos) return false;
  // Both outputs are overwritten even when the label turns out empty and the result is false. "a =
  // b = c" splits into "a" and "b = c"; an empty value is accepted.
  label = trimmed(record.substr(0, eq), " \t");
  value = trimmed(record.substr(eq + 1), " \t");
  return !label.empty();
}

bool batchlabelmatches(std::string_view written, std::string_view label) {
  const std::string w = folded(written);
  // An empty written label matches nothing, not even an empty label.
  return !w.empty() && w == folded(label);
}

}  // namespace vorn
