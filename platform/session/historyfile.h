// The history file of recent structures: pairs of records, the directory (ending with the
// separator) and the base name, most recent first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

constexpr int MaxHistoryEntries = 15;

struct HistoryEntry {
  std::string dir;   // as in CurrentDir, without trailing blanks
  std::string name;  // base name without extension
};

// Reads pairs from the formatted unit to its end or MaxHistoryEntries pairs; a directory
// record without its name record is ignored. The unit stays open.
std::vector<HistoryEntry> readhistory(int unit);
// Writes the entries (two records each) through a copy renamed into place; false on failure.
bool writehistory(std::string_view file, const std::vector<HistoryEntry>& entries);
// Directory and name joined, "(opened)" and "(locked)" from the usage record appended; a text
// longer than maxlen characters is ".." followed by its last maxlen - 2 characters.
std::string historytext(const HistoryEntry& entry, int maxlen);

}  // namespace vorn
