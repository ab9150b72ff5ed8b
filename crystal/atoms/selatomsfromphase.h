// The atom-selection dialogs restricted to the atoms of the current phase.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The dialogs themselves (selatoms, seloneatom) live in the structure-file layer above this
// library, which installs them here. Arrays are passed as pointers to element 1.
struct AtomSelectionDialogs {
  // flags in and out; reset non-zero clears them first; ich 0 when ended with Ok.
  void (*selatoms)(std::string_view header, const std::string* names, bool* flags,
                   const int* types, int n, int reset, int& ich) = nullptr;
  // ipre in: the preselected position 1..n; out: the chosen one, 0 for none.
  void (*seloneatom)(std::string_view header, const std::string* names, int& ipre, int n,
                     int& ich) = nullptr;
};
extern AtomSelectionDialogs atomselectiondialogs;
void resetatomselectiondialogs();

// The multiple selection over the atoms i = 1..n with phases(i) = KPhase; on return flags(i)
// is the dialog's flag for those atoms and false for all others. Without a dialog ich = 1.
void selatomsfromphase(std::string_view header, const std::string* names, bool* flags,
                       const int* phases, const int* types, int n, int reset, int& ich);
// The single selection over the atoms of the current phase among 1..n: iat in is the atom to
// preselect (the first listed one when it is not of the current phase), out the slot chosen;
// unchanged when nothing was chosen. Without a dialog ich = 1.
void seloneatomfromphase(std::string_view header, const std::string* names, const int* phases,
                         int& iat, int n, int& ich);

}  // namespace vorn
