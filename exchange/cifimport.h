// One CIF import in progress: the scratch copy of the data block, the lower-cased item list,
// the caller code and the failure report of every step. readcif (readcif.cpp) runs the
// steps: the basic data (cifbasicdata.cpp), then the atom sites (cifatomsites.cpp).
#pragma once
#include <string>
#include <string_view>

#include "exchange/cifread.h"

namespace vorn {

struct CifImport {
  int code = 0;          // 0 main menu, 2 batch bond-valence tool
  std::string file;      // the input CIF as named
  int firstline = 0;     // line of the input file that the block's first line was
  CifBlock block;
  int bibunit = 0;       // record file of caller code 2, 0 when not open
  int generalpositions = 1;  // (3 - ICentro) NLattVec NSymm
  bool zgiven = false;       // the file gives the number of formula units
  bool formulagiven = false; // the type counts are per formula unit, from a formula
  bool cellcounts = false;   // the type counts are those of the file's cell contents
  float wavelength = 0.f;     // the wavelength used
  std::string wavelengthfrom;  // "" when the file gives it, else the radiation type or "default"

  // The lower-cased name at item (i, j).
  std::string key(int i, int j) const;
  // The place of a record of the block in the input file.
  std::string place(std::string_view record) const;
  // Reports status -1 ("the crutial information is missing", the name) or -2 ("CIF syntax
  // problem", the record), sets ErrFlag; true when it did.
  bool failed(int status, const std::string& missing);
  // An error of the import with the file named and a second line; sets ErrFlag.
  void error(std::string_view text1, std::string_view text2);
};

// The basic data: cell, modulation, symmetry, radiation, atom types; .m50 written, read back
// and the metric tested. False when the import ends.
bool cifbasicdata(CifImport& c);
// The atom sites with displacement and modulation parameters, and .m40 written.
bool cifatomsites(CifImport& c);

// Z when the file gives none: the largest whole number that makes every count of the cell
// whole, else the number of general positions; one warning names it.
int cifassumedz(CifImport& c, const float* counts, int n);

// Atom data of type t of the current phase from the atom data file, by its type name and
// then its element symbol: weight, radius, colour, f' and f'' of the radiation, the nine
// analytical form-factor coefficients.
void cifatomtypedata(int t);

}  // namespace vorn
