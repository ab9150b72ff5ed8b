// Tables of the list commands "restric", "fixed", "dontuse" and "scale" of the refine block,
// and their readers (the "equation" reader fills the equation store).
#pragma once
#include <string>
#include <vector>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxRestric = 100;
constexpr int MaxRestricAtoms = 500;
constexpr int MaxCond = 10;
constexpr int MaxPolX4 = 5;

// Restrictions between atoms or molecules.
struct Vazby {
  int NRestric = 0;
  TextTable<0, MaxRestricAtoms, MaxRestric> RestricAtom;  // 12 characters
  Arr1<int, MaxRestric> RestricType, RestricNAtom;
  // Made by setres: the matched atoms (slot) and positions (-(20 (m - 1) + p)), their count
  // in RestricNAtom, and the occupancy sum held.
  Arr2Block<int, MaxRestricAtoms, MaxRestric> RestricMembers;
  Arr1<float, MaxRestric> RestricSum;
};
extern Vazby vazby;

// One entry of the fixed list: code 1 all, 2 xyz, 3 u, 4 beta, 5 mod for the atoms named;
// -1 one parameter, -2 one parameter set to FixedValue.
struct FixedEntry {
  int FixedCode = 0;
  std::string FixedAtom;  // 12 characters; blank for a parameter outside the atoms
  std::string FixedPar;   // 12 characters
  int FixedIndex = 0;     // global index of a parameter outside the atoms
  float FixedValue = 0.f;
};

// Polar-axis and x4 lists of the fixed command, and the fixed list itself.
struct Drzje {
  Arr1<int, MaxPolX4> PolFlag;
  Arr1<std::string, MaxPolX4> PolName;  // 12 characters
  int NPol = 0;
  Arr1<int, MaxPolX4> X4Code;
  Arr1<std::string, MaxPolX4> X4Atom, X4Par;  // 12 characters
  int NX4 = 0;
  std::vector<FixedEntry> Fixed;  // entries 1..NFixed as Fixed[0..]
  int NFixed = 0;
};
extern Drzje drzje;

// Conditions on the reflection indices h k l m n p: the group word over "hklmnp" and "0",
// its use flags, and the parsed condition sum Coef(t) x index(Ind(t)) = Const (mod Mod).
struct Pryc {
  int NDontuse = 0;
  Arr1<std::string, MaxCond> DontuseGroup;  // 6 characters
  Arr2<int, 6, MaxCond> DontuseUse;
  Arr1<int, MaxCond> DontuseHasExcept;
  Arr1<std::string, MaxCond> DontuseCond, DontuseExcept;  // 40 characters
  Arr2<int, 6, MaxCond> DontuseCoef, DontuseInd, DontuseExCoef, DontuseExInd;
  Arr1<int, MaxCond> DontuseConst, DontuseMod, DontuseExConst, DontuseExMod;
};
extern Pryc pryc;

struct ScaleCond {
  int NScaleCond = 0;
  Arr1<std::string, MaxCond> ScaleGroup;  // 6 characters
  Arr1<int, MaxCond> ScaleNo;
  Arr2<int, 6, MaxCond> ScaleUse;
  Arr1<std::string, MaxCond> ScaleCond;  // 40 characters
  Arr2<int, 6, MaxCond> ScaleCoef, ScaleInd;
  Arr1<int, MaxCond> ScaleConst, ScaleMod;
};
extern ScaleCond scale;

// Empties the four tables.
void resetrefinelists();

// Readers of one command in nactic.KeyCommand from nactic.KeyPos on; unit is the command
// file (an equation may take the next line of it).
void readrestric();
void readequation(int unit);
void readfixed();
void readdontuse();
void readscale();

}  // namespace vorn
