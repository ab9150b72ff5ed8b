/*
 * Edits refinement keys through a chain of small dialogs, each covering one unbroken stretch of
 * the key vector. zmki picks the kind of parameter; for atoms and molecule positions the group
 * must share one parameter set, as the dialogs run on its first member and the result is copied by
 * offset. The dialog lists are built by walking the key layout that atomkeygroups and poskeygroups
 * describe, so a change in that layout has to be followed here. Cancelling any dialog stops the
 * chain before the copying.
 */
#include "editm40/atoms/zmki.h"

#include <algorithm>
#include <memory>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/shiftkiat.h"
#include "editm40/atoms/defgroup.h"
#include "editm40/editm40.h"
#include "editm40/atoms/kist.h"
#include "editm40/records/setmolname.h"
#include "editm40/atoms/zmgroup.h"
#include "files/dialogs/selatoms.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "toolkit/questions/femenu.h"

namespace vorn {

namespace {

constexpr int ExtFirst = 501;  // the six rho/lambda keys, then the six g keys

// Wave number j in two columns with its ordinal suffix (" 1st", "21th").
std::string wavetag(int j) {
  std::string n = std::to_string(j);
  if (n.size() < 2) n = " " + n;
  return n + nty(j);
}

// Adds a dialog of n keys at the running key k.
void add(std::vector<KeyGroup>& g, int& k, int n, std::string letters, std::string title) {
  // Since k moves past the group, calls made in storage order lay the dialogs end to end: from k =
  // 101 ten keys take 101 to 110 and the next group starts at 111.
  g.push_back({k, n, std::move(letters), std::move(title)});
  k += n;
}

// Runs the dialogs in order; true when one ended with Esc.
bool rundialogs(const std::vector<KeyGroup>& groups) {
  // kist gets the address of the first key in the key vector itself, so count must not exceed the
  // stretch the group owns.
  for (const KeyGroup& g : groups)
    if (kist(&keys.Key(g.first), g.count, g.letters, g.title)) return true;
  return false;
}

// An equal key count is not enough for copying by offset: two positional waves and one harmonic
// ADP wave both take 12 keys. The wave numbers are therefore compared kind by kind, up to AdpType
// + 1, so an isotropic atom is compared in kinds 1 and 2.
bool sameatomset(int ref, int i) {
  if (cm4.AdpType(i) != cm4.AdpType(ref) || cm4.AtParCount(i) != cm4.AtParCount(ref)) return false;
  for (int k = 1; k <= std::min(cm4.AdpType(ref) + 1, MaxModKind); ++k)
    if (cm4.NWave(i, k) != cm4.NWave(ref, k)) return false;
  return true;
}

// Repeats the group choice until the atoms match or the user gives up.
void atomkeys(int& ich) {
  for (;;) {
    int first = 0, last = 0;
    defgroup(first, last, 0);
    if (first == 0) {
      ich = 1;
      return;
    }
    const int ref = first;
    bool same = true;
    // The comparison stops at the first atom that differs; unselected slots inside the span do not
    // count.
    for (int i = first + 1; i <= last && same; ++i)
      if (validselected(i)) same = sameatomset(ref, i);
    if (!same) {
      fechybne(-1.f, -1.f, "group of atoms has different set of parameters", "try again", 0, 2);
      continue;
    }
    if (rundialogs(atomkeydialogs(ref))) {
      ich = 1;
      return;
    }
    // Reached only when all dialogs ended without Esc. The span may contain unselected slots,
    // whose keys must stay as they are.
    for (int i = first + 1; i <= last; ++i) {
      if (!validselected(i)) continue;
      for (int k = 0; k < cm4.AtParCount(ref); ++k) keys.Key(cm4.AtParFirst(i) + k) = keys.Key(cm4.AtParFirst(ref) + k);
    }
    return;
  }
}

// The molecule names are rebuilt first, because the list and its length NMolPosName come from
// them.
void poskeys(int& ich) {
  setmolname();
  for (;;) {
    const int n = zakl.NMolPosName;
    // At least one element is allocated, and all start as false, so an empty list still gives a
    // valid array.
    std::unique_ptr<bool[]> sel(new bool[static_cast<std::size_t>(std::max(n, 1))]());
    const int types[1] = {0};
    int c = 0;
    selatoms("Select molecule", zakl.MolPosName.data(), sel.get(), types, n, 1, c);
    if (c != 0) {
      ich = 1;
      return;
    }
    std::vector<std::pair<int, int>> chosen;  // molecule, position code
    int running = 0;
    for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
      for (int p = 1; p <= molecp.NMolPos(m); ++p) {
        // The running index must step through molecules and positions in the order of the name
        // list. The code leaves 20 places per molecule: position 3 of molecule 2 is 23.
        if (running < n && sel[static_cast<std::size_t>(running)]) chosen.push_back({m, 20 * (m - 1) + p});
        ++running;
      }
    // Accepting the list with nothing marked ends quietly and leaves ich at 0, unlike Esc.
    if (chosen.empty()) return;
    const auto [mref, jref] = chosen.front();
    bool same = true;
    // The molecules may differ as long as their positions have the same key layout; for TLS only
    // its presence matters, not the value of MolTls.
    for (const auto& [m, J] : chosen) {
      if (molecp.PosNOcc(J) != molecp.PosNOcc(jref) || molecp.PosNPos(J) != molecp.PosNPos(jref) ||
          molecp.PosNTls(J) != molecp.PosNTls(jref) || (molecp.MolTls(m) == 0) != (molecp.MolTls(mref) == 0) ||
          molecp.PosParCount(J) != molecp.PosParCount(jref))
        same = false;
    }
    if (!same) {
      fechybne(-1.f, -1.f, "group of molecules has different set of parameters", "try again", 0, 2);
      continue;
    }
    if (rundialogs(poskeydialogs(mref, jref))) {
      ich = 1;
      return;
    }
    // The reference position is among the chosen ones, and copying it onto itself changes nothing.
    for (const auto& [m, J] : chosen)
      for (int k = 0; k < molecp.PosParCount(jref); ++k)
        keys.Key(molecp.PosParFirst(J) + k) = keys.Key(molecp.PosParFirst(jref) + k);
    return;
  }
}

}  // namespace

std::vector<KeyGroup> atomkeydialogs(int i) {
  std::vector<KeyGroup> g;
  // The upper limit of 6 keeps the index into the four tensor letters within range.
  const int order = std::clamp(cm4.AdpType(i), 0, 6);
  int nw[MaxModKind];
  for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  // ends holds offsets from the atom's first key; ends[1] is where the occupational group begins,
  // ends[2] the positional one.
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  const int base = cm4.AtParFirst(i);
  int k = base;
  add(g, k, 10, "oxyztttttt", "Basic parameters");
  const char tensorletter[4] = {'C', 'D', 'E', 'F'};
  // One dialog per order from 3 up to the atom's own, so order 4 shows the C and D tensors.
  for (int o = 3; o <= order; ++o)
    add(g, k, anhk.RankComp(o + 1), std::string(static_cast<std::size_t>(anhk.RankComp(o + 1)), tensorletter[o - 3]),
        "Anharmonic tensor" + wavetag(o) + " order");
  // The extra parameter and the multipoles are not among these groups: they are passed over.
  k = base + ends[1];
  // The absolute term exists only together with waves: three waves take 1 + 3 * 2 = 7 keys.
  if (nw[0] > 0) {
    add(g, k, 1, "o", "Occupational modulation absolute term");
    for (int j = 1; j <= nw[0]; ++j) add(g, k, 2, "sc", wavetag(j) + " harmonics - occupational modulation");
  }
  k = base + ends[2];
  for (int j = 1; j <= nw[1]; ++j) add(g, k, 6, "sssccc", wavetag(j) + " harmonics - positional modulation");
  for (int kind = 3; kind <= MaxModKind; ++kind) {
    // Each kind starts from its own offset instead of the running key, so groups without a dialog
    // cannot shift it. Kind 3 holds the waves of the second-order ADP.
    k = base + ends[kind];
    const int o = kind - 1, n = anhk.RankComp(kind);
    const std::string what =
        o == 2 ? std::string("ADP harmonic parameters") : std::to_string(o) + nty(o) + " order ADP";
    for (int j = 1; j <= nw[kind - 1]; ++j) {
      const std::string title = wavetag(j) + " harmonics - modulation of " + what;
      // Sine and cosine parts are separate dialogs of n keys each, all sines of a wave stored
      // before its cosines.
      add(g, k, n, std::string(static_cast<std::size_t>(n), 's'), title);
      add(g, k, n, std::string(static_cast<std::size_t>(n), 'c'), title);
    }
  }
  k = base + ends[8];
  if (ends[9] > ends[8]) add(g, k, 1, "p", "Phason");
  return g;
}

std::vector<KeyGroup> poskeydialogs(int m, int J) {
  std::vector<KeyGroup> g;
  const int tls = molecp.MolTls(m), nocc = molecp.PosNOcc(J), npos = molecp.PosNPos(J), ntls = molecp.PosNTls(J);
  int ends[8];
  poskeygroups(tls, nocc, npos, ntls, ends);
  // No group is passed over here, so the running key alone finds each start; ends serves only to
  // tell whether a phason key follows.
  int k = molecp.PosParFirst(J);
  add(g, k, 7, "opcpxyz", "Molecular parameters");
  if (tls != 0) {
    add(g, k, 6, "TTTTTT", "Tensor T");
    add(g, k, 6, "LLLLLL", "Tensor L");
    add(g, k, 9, "SSSSSSSSS", "Tensor S");
  }
  if (nocc > 0) {
    add(g, k, 1, "o", "the absolute term of the occupational modulation");
    for (int j = 1; j <= nocc; ++j) add(g, k, 2, "sc", wavetag(j) + " harmonics - occupational modulation");
  }
  for (int j = 1; j <= npos; ++j) add(g, k, 6, "sssccc", wavetag(j) + " harmonics - translation");
  // Rotation waves use the same count as translation and follow after all of them: with npos 2, 12
  // translation keys and then 12 rotation keys.
  for (int j = 1; j <= npos; ++j) add(g, k, 6, "sssccc", wavetag(j) + " harmonics - rotation");
  const struct {
    int n;
    char c;
  } tensors[3] = {{6, 'T'}, {6, 'L'}, {9, 'S'}};
  // The waves are grouped by tensor, so all T waves precede the first L wave.
  for (const auto& t : tensors)
    for (int j = 1; j <= ntls; ++j) {
      const std::string title = wavetag(j) + " harmonics - " + t.c + " tensor";
      add(g, k, t.n, std::string(static_cast<std::size_t>(t.n), 's'), title);
      add(g, k, t.n, std::string(static_cast<std::size_t>(t.n), 'c'), title);
    }
  if (ends[7] > ends[6]) add(g, k, 1, "p", "Phason");
  return g;
}

void zmki(int& ich) {
  ich = 0;
  const std::vector<std::string> items = {"%Scale(s) and extinction parameters", "%Atomic parameters",
                                          "%Molecular (rigid-body) parameters"};
  const std::vector<int> enabled = {1, 1, molecp.NMolecLen > 0 ? 1 : 0};
  const int choice = femenunew(-1.f, -1.f, items, enabled, 1, 3, 0, 0, 40);
  if (choice == 1) {
    // The row of letters must be as long as the number of keys, so both are made from the same n,
    // held within 1 to 50.
    const int n = std::clamp(scal.MaxSc, 1, 50);
    const std::vector<KeyGroup> g = {{1, n, std::string(static_cast<std::size_t>(n), 'c'), "scale(s)"},
                                     {ExtFirst, 6, "eeeeee", "rho/lambda"},
                                     {ExtFirst + 6, 6, "eeeeee", "g"}};
    if (rundialogs(g)) ich = 1;
  } else if (choice == 2) {
    atomkeys(ich);
  } else if (choice == 3) {
    poskeys(ich);
  }
}

}  // namespace vorn
