#include "platform/messages/batchrecords.h"

#include <cctype>

#include "platform/messages/console.h"

namespace vorn {

BatchRecords batchrecords;

void resetbatchrecords() { batchrecords = BatchRecords{}; }

namespace {

std::string trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

std::string folded(std::string_view s) {
  std::string t;
  for (char c : trimmed(s))
    if (c != '%') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return trimmed(t);
}

}  // namespace

void batchstartcounting() { batchrecords.Counting = true; }

void batcherror() {
  if (batchrecords.Counting) ++batchrecords.Failures;
}

void batchfailure() { ++batchrecords.Failures; }

bool batchfailed() { return batchrecords.Failures > 0; }

void batchcommandstart(std::string_view command) {
  batchrecords.Command = trimmed(command);
  batchrecords.Records.clear();
}

void batchaddrecord(std::string_view record) { batchrecords.Records.push_back(trimmed(record)); }

bool batchnextrecord(std::string& record) {
  if (batchrecords.Command.empty() || batchrecords.Records.empty()) return false;
  record = batchrecords.Records.front();
  return true;
}

void batchtakerecord() {
  if (!batchrecords.Records.empty()) batchrecords.Records.pop_front();
}

void batchleftover() {
  while (!batchrecords.Records.empty()) {
    const std::string r = batchrecords.Records.front();
    batchrecords.Records.pop_front();
    batchwarning(r, "is left over", "\"" + batchrecords.Command + "\" did not take it");
  }
  batchrecords.Command.clear();
}

void batchwarning(std::string_view record, std::string_view what, std::string_view line2) {
  // The console form of a Warning; the run has no one to press Enter.
  consolewrite(" Warning - the record \"" + trimmed(record) + "\" " + std::string(what));
  if (!line2.empty()) consolewrite("           " + std::string(line2));
  ++batchrecords.Failures;
}

void batchnote(std::string_view text) { consolewrite(" " + std::string(text)); }

int batchyesno(std::string_view record) {
  const std::string r = folded(record);
  return r == "yes" ? 1 : (r == "no" ? 0 : -1);
}

bool batchassignment(std::string_view record, std::string& label, std::string& value) {
  const std::size_t eq = record.find('=');
  if (eq == std::string_view::npos) return false;
  label = trimmed(record.substr(0, eq));
  value = trimmed(record.substr(eq + 1));
  return !label.empty();
}

bool batchlabelmatches(std::string_view written, std::string_view label) {
  const std::string w = folded(written);
  return !w.empty() && w == folded(label);
}

}  // namespace vorn
