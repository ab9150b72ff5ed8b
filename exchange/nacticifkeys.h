// The CIF item list "cif.dat": item (i, j) is the i-th data name of class j, the position
// under which the CIF reader and writer address a quantity.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vorn {

constexpr int CifKeyItems = 400, CifKeyClasses = 40, CifKeyLen = 80;

// The loaded list: names of 80 characters (blank where none) and their flags, item fastest.
// The tables (16 000 texts) are made on first use, not at start-up.
struct CifKeys {
  std::vector<std::string> CifKey;
  std::vector<int> CifKeyFlag;
  void ready() {
    if (!CifKey.empty()) return;
    CifKey.assign(CifKeyItems * CifKeyClasses, std::string(CifKeyLen, ' '));
    CifKeyFlag.assign(CifKeyItems * CifKeyClasses, 0);
  }
  std::string* names() { return ready(), CifKey.data(); }
  int* flags() { return ready(), CifKeyFlag.data(); }
  std::string& key(int i, int j) { return names()[static_cast<std::size_t>((j - 1) * CifKeyItems + i - 1)]; }
};
extern CifKeys cifkeys;

// Loads the list into CifKey and CifKeyFlag (CifKeyItems x CifKeyClasses each): the
// installation's list, or "cif.dat" of the current directory when InCurrentDir is non-zero.
// A missing list is reported and sets ErrFlag, the tables then keep what they held. A line
// that is no "i j name" item line inside the table is reported and skipped.
void nacticifkeys(std::string* CifKey, int* CifKeyFlag, int InCurrentDir, int Len);
// The installation's list.
std::string cifkeysfilename();

// One "i j name" line of an item list: the name of item i of class j.
struct CifItemLine {
  int i = 0, j = 0;
  std::string name;
};
// The item lines of the list at path, in file order; with datanames the name must start with
// '_'. A missing list is reported, sets ErrFlag and gives nothing; a line that is no item line
// inside the table is reported and skipped.
std::optional<std::vector<CifItemLine>> readcifitemlines(const std::string& path, bool datanames);

}  // namespace vorn
