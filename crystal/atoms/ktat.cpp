/*
 * Turns atom and position names into the integer codes listed in the header. A linear scan does
 * the plain look-up; atomorposition chains two such scans, independent atoms and then model atoms,
 * before it parses the text as a molecule name with an optional position number. The generator
 * walks the same three ranges and keeps its place between calls. ktatmv shares one such run among
 * its callers, so a run must reach its 0 or be reset before another name is started.
 */
#include "crystal/atoms/ktat.h"

#include <algorithm>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

namespace vorn {

int ktat(const std::string* names, int n, std::string_view name) {
  for (int i = 1; i <= n; ++i)
    if (eqigcase(names[i - 1], name)) return i;
  return -1;
}

namespace {

AtomNameGenerator sharedRun;

// ktatmol with the independent atoms searched over slots 1..nind.
int atomorposition(std::string_view name, int nind) {
  const std::string search = tofield(name.substr(0, 8), 8);
  int i = ktat(&cm4.Atom(1), nind, search);
  if (i > 0) return i;
  i = ktat(&cm4.Atom(501), cm4.NAtMol, search);
  if (i > 0) return 500 + i;

  const std::string_view used = usedpart(name);
  const std::size_t hash = used.find('#');
  std::string molname;
  // Position 1 stands when the text has no '#', or when '#' comes first and the whole text is
  // taken as the molecule name.
  int position = 1;
  if (hash == std::string_view::npos || hash == 0) {
    molname = std::string(used.substr(0, 8));
  } else {
    molname = std::string(used.substr(0, std::min<std::size_t>(hash, 8)));
    std::string_view number = used.substr(hash + 1, 15);
    // Read as the number right-justified in a 15-column integer field.
    const std::string field = std::string(15 - number.size(), ' ') + std::string(number);
    position = 0;
    if (recread("(i15)", field, {position}) != RecOk) return 0;
  }
  const int im = ktat(&molecp.MolName(1), molecp.NMolecLen, molname);
  if (im < 1) return 0;
  // Each molecule takes a block of 20 codes: position 3 of the second molecule gives -(20 * 1 + 3)
  // = -23.
  return -(20 * (im - 1) + position);
}

bool haswildcard(std::string_view name) {
  return name.find('*') != std::string_view::npos || name.find('?') != std::string_view::npos;
}

}  // namespace

int ktatmol(std::string_view name) { return atomorposition(name, cm4.NAtInd); }

int AtomNameGenerator::next(std::string_view name, int n, int atomsonly) {
  if (First) {
    Wild = haswildcard(name);
    if (Wild) {
      First = false;
      NextAtom = 1;
      NextMol = 1;
      NextPos = 1;
    }
  }
  int result = 0;
  if (Wild) {
    for (int i = NextAtom; i <= n; ++i) {
      if (eqwild(cm4.Atom(i), name)) {
        NextAtom = i + 1;
        return i;
      }
    }
    // Jumps from the independent slots to the model atoms; a call that resumes beyond 501 keeps
    // its place.
    if (NextAtom < 501) NextAtom = 501;
    for (int i = NextAtom; i <= 500 + cm4.NAtMolLen; ++i) {
      if (eqwild(cm4.Atom(i), name)) {
        NextAtom = i + 1;
        return i;
      }
    }
    if (atomsonly == 0) {
      for (int m = NextMol; m <= molecp.NMolec; ++m) {
        // NextPos belongs only to the molecule where the last call stopped; later molecules start
        // at position 1.
        const int first = m == NextMol ? NextPos : 1;
        for (int q = first; q <= molecp.NMolPos(m); ++q) {
          std::string text;
          recwrite("(a,'#',i2)", {usedpart(molecp.MolName(m)), q}, text);
          zhusti(text);
          if (eqwild(text, name)) {
            if (q < molecp.NMolPos(m)) {
              NextMol = m;
              NextPos = q + 1;
            } else {
              NextMol = m + 1;
              NextPos = 1;
            }
            return -(20 * (m - 1) + q);
          }
        }
      }
    }
  } else if (First) {
    result = atomorposition(name, n);
    First = false;
  }
  // A 0 re-arms the generator: a plain name gives its code and then 0, or 0 at once when it is
  // unknown.
  if (result == 0) First = true;
  return result;
}

int ktatmv(std::string_view name, int n, int atomsonly) { return sharedRun.next(name, n, atomsonly); }

void resetktatmv() { sharedRun = AtomNameGenerator{}; }

}  // namespace vorn
