// The reader of one reflection file of another program (or of the program's own data
// reduction) into .m95 records: its dialog, its checks and the reading itself.
#pragma once
#include <string>

namespace vorn {

// Kinds of reflection file (ImpKind).
enum ImpKinds : int {
  ImpVorn93 = 1,
  ImpShelxF = 2,
  ImpShelxI = 3,
  ImpStoe = 4,
  ImpDatred = 5,
  ImpGeneralF = 6,
  ImpGeneralI = 7,
  ImpBruker = 8,
  ImpSxd = 9,
  ImpHklf5 = 10
};

// The settings of one imported file of the import list.
struct ImpFile {
  std::string ImpName = ".m95";
  std::string ImpAssoc = " ";
  std::string ImpFormat = "(3i4,2f10.2)";
  int ImpKind = ImpDatred;
  int ImpNIndex = 3;
  int ImpScale = 1;
  int ImpTwin = 1;
  int ImpMaxSat = 4;
  bool ImpTransform = false;
  int ImpSupercell[3] = {1, 1, 1};
  float ImpAccuracy[3] = {0.01f, 0.01f, 0.01f};
  float ImpFactor = 1.f;
  // ImpNIndex rows by impcolumns() columns, by columns with leading dimension ImpNIndex.
  float ImpMatrix[36] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  int ImpNRefl = 0;
  int ImpFirst = 0, ImpLast = 0;
  int ImpUnit = 0;

  float& mat(int i, int j) { return ImpMatrix[(j - 1) * ImpNIndex + i - 1]; }
  float mat(int i, int j) const { return ImpMatrix[(j - 1) * ImpNIndex + i - 1]; }
  // The unit matrix of order n, which also becomes ImpNIndex.
  void unitmatrix(int n);
};

// Columns of the matrix: ImpNIndex, or NDim when the first supercell multiple is below 1.
int impcolumns(const ImpFile& f);

// Non-lattice reciprocal vectors of twinned data with more indices than NDim.
struct Em9nonlattice {
  float NonLatticeVector[3][3] = {};
};
extern Em9nonlattice em9nonlattice;
// The dialog of the n non-lattice vectors; ich non-zero after Esc.
void em9nonlatticedialog(int n, int& ich);

// The whole reading: the dialog "Specify input reflection file", then em9readimport.
// ich 0 when accepted; nrefl the reflections written to unit.
void em9importfile(int unit, ImpFile& f, int& nrefl, int& ich);
// Preparation, reading and finishing with the settings as they stand (the dialog's Ok).
// The reflections go to unit from its start; NScales = the largest data-set number written.
void em9readimport(int unit, ImpFile& f, int& nrefl, int& ich);
// ich 0 when the chosen file (and for kind 5 its associated file) can be read, 1 after the
// error box.
void em9checkfilein(const std::string& name, const std::string& assoc, int kind, int& ich);
// assoc becomes ".m94" when it is name with ".m94" in place of name's first ".m95".
void em9resetassfile(const std::string& name, std::string& assoc);
// The default file name of a kind for the current structure.
std::string em9defaultname(int kind);

}  // namespace vorn
