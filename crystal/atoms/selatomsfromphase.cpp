/*
 * Narrows the caller's atom list to the current phase, passes the shortened list to an installed
 * dialog and maps the answer back. The vector slot links the two numberings: entry k-1 holds the
 * caller's 1-based position of listed line k. Until a dialog sets it, ich stays 1.
 */
#include "crystal/atoms/selatomsfromphase.h"

#include <memory>
#include <vector>

#include "crystal/model/metrics.h"

namespace vorn {

AtomSelectionDialogs atomselectiondialogs;

void resetatomselectiondialogs() { atomselectiondialogs = AtomSelectionDialogs{}; }

void selatomsfromphase(std::string_view header, const std::string* names, bool* flags,
                       const int* phases, const int* types, int n, int reset, int& ich) {
  std::vector<int> slot;
  std::vector<std::string> listed;
  std::vector<int> listedtypes;
  for (int i = 1; i <= n; ++i) {
    if (phases[i - 1] != metrics.KPhase) continue;
    slot.push_back(i);
    listed.push_back(names[i - 1]);
    listedtypes.push_back(types[i - 1]);
  }
  const int m = static_cast<int>(slot.size());
  std::unique_ptr<bool[]> chosen(new bool[m + 1]);
  for (int k = 0; k < m; ++k) chosen[k] = flags[slot[k] - 1];
  ich = 1;
  if (atomselectiondialogs.selatoms != nullptr)
    atomselectiondialogs.selatoms(header, listed.data(), chosen.get(), listedtypes.data(), m,
                                  reset, ich);
  // The flags were saved in chosen before this clearing. With phases 1, 2, 1 and KPhase 1, slot is
  // {1, 3}: flags 1 and 3 come back, flag 2 ends false.
  for (int i = 1; i <= n; ++i) flags[i - 1] = false;
  for (int k = 0; k < m; ++k) flags[slot[k] - 1] = chosen[k];
}

void seloneatomfromphase(std::string_view header, const std::string* names, const int* phases,
                         int& iat, int n, int& ich) {
  std::vector<int> slot;
  std::vector<std::string> listed;
  int pre = 1;
  for (int i = 1; i <= n; ++i) {
    if (phases[i - 1] != metrics.KPhase) continue;
    slot.push_back(i);
    listed.push_back(names[i - 1]);
    // pre counts listed lines, not caller positions: phases 2, 1, 1 with iat 3 give pre 2.
    if (i == iat) pre = static_cast<int>(slot.size());
  }
  const int m = static_cast<int>(slot.size());
  if (m == 0) pre = 0;
  ich = 1;
  if (atomselectiondialogs.seloneatom == nullptr) return;
  atomselectiondialogs.seloneatom(header, listed.data(), pre, m, ich);
  if (pre >= 1 && pre <= m) iat = slot[pre - 1];
}

}  // namespace vorn
