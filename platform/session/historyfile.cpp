/*
 * Converts the list of recent structures to and from pairs of records, and makes the display text
 * of an entry.
 */
#include "platform/session/historyfile.h"

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/session/usagerecord.h"
#include "platform/files/writelinesfile.h"

namespace vorn {

std::vector<HistoryEntry> readhistory(int unit) {
  std::vector<HistoryEntry> entries;
  std::string dir, name;
  // The size is tested first, so a full list reads no further record.
  while (static_cast<int>(entries.size()) < MaxHistoryEntries && unitreadrecord(unit, dir) == UnitOk &&
         unitreadrecord(unit, name) == UnitOk)
    entries.push_back({std::string(usedpart(dir.substr(0, 256))), std::string(usedpart(name.substr(0, 256)))});
  return entries;
}

bool writehistory(std::string_view file, const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> lines;
  for (const HistoryEntry& e : entries) {
    lines.emplace_back(usedpart(e.dir));
    lines.emplace_back(usedpart(e.name));
  }
  return writelinesfile(file, lines);
}

std::string historytext(const HistoryEntry& entry, int maxlen) {
  const std::string path = entry.dir + entry.name;
  std::string t = path;
  if (structureopened(path)) t += "(opened)";
  if (getstructurelocked(path)) t += "(locked)";
  // The end is kept because it holds the name and the marks: with maxlen 10, a text of 14
  // characters becomes ".." and its last 8. A maxlen below 2 cuts nothing.
  if (maxlen >= 2 && static_cast<int>(t.size()) > maxlen)
    t = ".." + t.substr(t.size() - static_cast<std::size_t>(maxlen - 2));
  return t;
}

}  // namespace vorn
