// Bond-valence parameters of the atom-type pairs of the current phase, s = exp((R0 - d)/b),
// from the installation's table "bvparm.cif", and formal valences from type names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "crystal/params.h"

namespace vorn {

// Shared block `bondval`: R0 (A) and b (A) of every pair of atom types.
struct Bondval {
  Arr2<float, MaxAtType, MaxAtType> BondValR0;
  Arr2<float, MaxAtType, MaxAtType> BondValB;
  // Pairs given by "bondval" commands of the "dist" block: their count, and 1 per pair given.
  int NBondValPairs = 0;
  Arr2<int, MaxAtType, MaxAtType> BondValGiven{};
  Bondval() { BondValB.fill(0.37f); }
};
extern Bondval bondval;
void resetbondval();

// Fe3+ -> 3, O2- -> -2, Na+ and Na1+ -> 1, Cl- -> -1; Fe (no sign) -> 0.
int valencefromattype(std::string_view AtType);
// AtValence of every type, and BondValR0, BondValB of every pair (defaults 0 and 0.37 where the
// table has no record or is missing).
void readbondvalcoeff();
// A record of the table: the first two characters of both ion symbols, their valences (9 any),
// R0 and b.
struct BondValRecord {
  std::string Sym1, Sym2;
  int Val1 = 0, Val2 = 0;
  float R0 = 0.f, B = 0.37f;
};
// The records after the line holding "_valence_param_details" of the table open on unit, blank
// and "#" lines skipped. lenient: unreadable numbers count as 0, else such a record is dropped.
std::vector<BondValRecord> readbondvalrecords(int unit, bool lenient);
// Full name of "bvparm.cif" in the installation.
std::string bondvalfilename();

}  // namespace vorn
