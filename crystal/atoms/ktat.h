// Atoms and molecular positions by name: plain look-up, atom-or-position codes and the
// wildcard generator. Codes: i (1..500) an atom slot, 500 + i the i-th model atom of the
// molecules, -(20 (m - 1) + p) position p of molecule m, 0 nothing found.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Index of the first of names[0..n-1] equal to name by eqigcase (leading blanks count,
// trailing ones do not), from 1; -1 when none matches or n <= 0.
int ktat(const std::string* names, int n, std::string_view name);

// Code of an atom or of a molecular position "Mol#p" (first eight characters searched as an
// atom name first; an atom wins over a molecule of the same name).
int ktatmol(std::string_view name);

// One run of names that ktatmv yields: a plain name gives its code once, a pattern with "*"
// or "?" gives every matching atom slot, model atom and position; then 0, which ends the run.
// A fresh name given before the 0 continues the old run.
class AtomNameGenerator {
 public:
  // n: leading atom slots searched; atomsonly non-zero leaves the positions out.
  int next(std::string_view name, int n, int atomsonly);

 private:
  bool First = true;
  bool Wild = false;
  int NextAtom = 1;
  int NextMol = 1;
  int NextPos = 1;
};

// The program's one generator run (the free function keeps its callers' shared sequence).
int ktatmv(std::string_view name, int n, int atomsonly);
void resetktatmv();

}  // namespace vorn
