/*
 * Parses one "keep" line word by word into edit slot 1 of the keep table. The entry function
 * answers blank and comment lines with a default; for other lines it hands a cursor to the parser,
 * which branches on the type word and stores an atom once it has passed its checks. Reading stops
 * at the first failure, whose text travels back in the cursor and is shown in one error box. Slot
 * 1 is filled during the parse, so after a failure it can hold part of the refused line.
 */
#include <string>

#include "crystal/atoms/ktat.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

namespace {

// prefix, the word in double quotes and suffix, the word cut so that the text fits 80.
std::string quoted(const std::string& prefix, std::string word, const std::string& suffix) {
  // The subtraction is unsigned, so prefix and suffix together must not exceed 78 characters. With
  // "Atom " and " doesn't exist" the word gets 80 - 5 - 14 - 2 = 59.
  const std::size_t room = 80 - prefix.size() - suffix.size() - 2;
  if (word.size() > room) word.resize(room);
  return prefix + "\"" + word + "\"" + suffix;
}

// Cursor over the line: the reading helpers advance k, and a helper that returns false leaves the
// reason in error. The line is held by reference and must outlive the Reader.
struct Reader {
  const std::string& line;
  int k = 0;
  std::string error;

  // The next word; false (the command too short) when the line is used up.
  bool word(std::string& w) {
    if (k >= idel(line)) {
      error = "the command is too short";
      return false;
    }
    kus(line, k, w);
    return true;
  }
  bool integer(int& v) {
    std::string w;
    if (!word(w)) return false;
    int kk = 0, ich = 0;
    sttoint(w, kk, &v, 1, false, ich);
    if (ich == 0) return true;
    error = quoted("incorrect integer ", w, "");
    return false;
  }
  // A missing real reads as a blank word.
  bool real(float& v) {
    std::string w;
    if (k < idel(line)) kus(line, k, w);
    // ich starts at 1 because a blank word skips the conversion and must still end in the error
    // below.
    int kk = 0, ich = 1;
    if (!w.empty()) sttoreal(w, kk, &v, 1, false, ich);
    if (ich == 0) return true;
    error = quoted("incorrect real ", w, "");
    return false;
  }
  // A plain atom name.
  bool plain(AtomRef& a) {
    std::string w;
    if (!word(w)) return false;
    uprat(w);
    a = AtomRef();
    a.text = w;
    a.ia = ktatmol(w);
    if (a.ia > 0) return true;
    error = quoted("Atom ", w, " doesn't exist");
    return false;
  }
  // An atom with an optional symmetry part, or an atom of a molecule.
  bool neighbour(AtomRef& a) {
    std::string w;
    if (!word(w)) return false;
    if (refrestraintatom(w, a, error)) return true;
    // Rebuilt so that the name passes through uprat and is cut to fit, as in plain(); other
    // messages stay as they came.
    if (error.rfind("Atom ", 0) == 0) {
      uprat(w);
      error = quoted("Atom ", w, " doesn't exist");
    }
    return false;
  }
  bool same(const AtomRef& first, const AtomRef& a) {
    return refsamegroup(first, a, error, "  ", false);
  }
};

void store(int slot, const AtomRef& a) {
  keepc.KeepAt(slot, 1) = a.ia;
  keepc.KeepAtName(slot, 1) = tofield(a.text, 80);
}

bool parse(Reader& r) {
  Keepc& kc = keepc;
  const std::string& command = r.line;
  std::string w;
  // The result can be ignored: the caller has already returned for a blank line, so a first word
  // exists.
  r.word(w);
  mala(w);
  if (w != "keep" && w != "!keep") {
    r.error = quoted("incorrect command ", w, "");
    return false;
  }
  if (!r.word(w)) return false;
  mala(w);
  const int type = islovo(w, kc.KeepTypeWord.data(), 3);
  if (type == 0) {
    r.error = quoted("incorrect command ", w, "");
    return false;
  }
  if (!r.word(w)) return false;
  mala(w);
  int kind = 1;
  if (type == 1 || type == 2) {
    // The kind words share one table: the first three belong to type 1, the next two to type 2,
    // hence the offset of 3. The result counts from 1 within the type.
    const int k = islovo(w, kc.KeepKindWord.data() + (type == 1 ? 0 : 3), type == 1 ? 3 : 2);
    if (k == 0) {
      r.error = quoted("incorrect command ", w, "");
      return false;
    }
    kind = k;
  }
  // Tens hold the type and units the kind, so type 2 with kind 2 gives 22. Type 3 keeps the
  // initial kind 1 and gives 31.
  kc.KeepType(1) = 10 * type + kind;
  if (r.k >= idel(command)) {
    r.error = "the command is too short";
    return false;
  }

  if (type == 1) {
    const bool apical = kind == 3;
    kc.KeepNMax = kind == 1 ? 4 : kind == 2 ? 3 : 6;
    AtomRef central;
    if (!r.plain(central)) return false;
    store(1, central);
    int n = 0, m = 1;
    if (!r.integer(n)) return false;
    if (n > kc.KeepNMax) {
      r.error = "The number of " + std::to_string(n) + " neighbors atoms exceeds the limit";
      return false;
    }
    if (apical && n < 2) {
      r.error = "The number of neighbor atoms is too small";
      return false;
    }
    if (!apical && !r.integer(m)) return false;
    // The sum may pass KeepNMax by one; that extra place is what marks an anchor below.
    if (n + m > kc.KeepNMax + 1) {
      r.error = "The number of " + std::to_string(n + m) + " Neighbor+H atoms exceeds the limit";
      return false;
    }
    kc.KeepAnchor = 0;
    for (int i = 1; i <= n; ++i) {
      // No word announces the anchor: it is the last neighbour when the counts add up to KeepNMax
      // + 1. With KeepNMax 4, n 3 and m 2, i = 3 gives 2 + 3 = 5, so an angle is read before the
      // third atom, which goes to slot 7 instead of 4.
      const bool anchor = !apical && m + i == kc.KeepNMax + 1;
      if (anchor) {
        if (!r.real(kc.KeepAngle(1))) return false;
        kc.KeepAnchor = 1;
      }
      AtomRef a;
      if (!r.neighbour(a)) return false;
      store(anchor ? 7 : 1 + i, a);
    }
    if (!r.real(kc.KeepDist(1))) return false;
    for (int i = 1; i <= m; ++i) {
      AtomRef h;
      if (!r.plain(h) || !r.same(central, h)) return false;
      store(7 + i, h);
    }
    kc.KeepNNeigh(1) = n;
    kc.KeepNH(1) = m;
    return true;
  }

  if (type == 2) {
    AtomRef first;
    int n = 0;
    while (r.k < idel(command)) {
      AtomRef a;
      if (!r.neighbour(a)) return false;
      if (n > 0 && !r.same(first, a)) return false;
      if (n == 0) first = a;
      // Tested before the store, so that no atom is written past KeepSlots.
      if (++n > KeepSlots) {
        r.error = "The number of " + std::to_string(n) + " atoms exceeds the limit";
        return false;
      }
      store(n, a);
    }
    kc.KeepNNeigh(1) = n;
    return true;
  }

  // ADP: the kind word is not checked.
  AtomRef reference;
  if (!r.plain(reference)) return false;
  store(1, reference);
  if (!r.real(kc.KeepDist(1))) return false;
  int m = 0;
  while (r.k < idel(command)) {
    AtomRef a;
    if (!r.neighbour(a) || !r.same(reference, a)) return false;
    // Riding atoms begin at slot 8, as the hydrogens of type 1 do, which leaves KeepSlots - 7
    // places.
    if (++m > KeepSlots - 7) {
      r.error = "The number of " + std::to_string(m) + " atoms exceeds the limit";
      return false;
    }
    store(7 + m, a);
  }
  kc.KeepNH(1) = m;
  return true;
}

}  // namespace

void refkeepreadcommand(const std::string& command, int& ich) {
  ich = 0;
  const std::size_t lead = command.find_first_not_of(' ');
  if (lead == std::string::npos || command[lead] == '#' || command[lead] == '*') {
    // 11 is type 1 with kind 1, the same default as after a failed parse. Only the type and the
    // names are reset here; counts, distance and angle keep their values.
    keepc.KeepType(1) = 11;
    for (int j = 1; j <= KeepSlots; ++j) keepc.KeepAtName(j, 1) = std::string(80, ' ');
    return;
  }
  Reader r{command, 0, {}};
  if (parse(r)) return;
  fechybne(-1.f, -1.f, r.error, "Edit or delete the relevant command", 0, 2);
  keepc.KeepType(1) = 11;
  ich = 1;
}

}  // namespace vorn
