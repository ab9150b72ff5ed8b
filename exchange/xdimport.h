// Import of a structure refined with the charge-density program XD: its master file (cell,
// symmetry, scattering table, atoms with local axes, keys), parameter file (positions, ADPs,
// populations, kappa sets, scales) and reflection file.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// The three file names of the dialog, kept from one import to the next within a run.
struct XdNames {
  std::string Master = "xd.mas";
  std::string Parameters = "xd.inp";
  std::string Reflections = "xd.hkl";  // blank when the last dialog found none
};
extern XdNames xdnames;
void resetxdnames();

// The state of one import.
struct XdImport {
  int unit = 0;     // the file being read
  int cvfunit = 0;  // the core-valence table file
  std::string file;  // name of the file on unit, for messages
  int record = 0;    // records read from it (comments and blanks included)
  std::string line;  // the last record delivered by the reader
  int end = 0;       // the reader met the end of the file
  int ndummy = 0;
  bool cvftouched = false;  // the first "rdtb" table of the import deleted the old .cvf
  std::vector<int> kappaset;  // per atom 1..n
  std::vector<int> atomrecord;  // per atom, its record of the master file
  std::string cvf;  // base + ".cvf"

  // Opens the file for reading on a free unit; false when openfile has reported a failure.
  bool open(const std::string& name);
  // The next record of the open file (readxdrecord); false at its end.
  bool next();
  // The next record of a block ("scat", "atom", "key"): 1 with its first word (7 characters)
  // and the position behind it, 0 at the block's end record, -1 when the file ended (reported).
  int blockrecord(std::string& first, int& k);
  // "in <file> (record n)", for messages.
  std::string place() const;
  // The Error box with the place; the import ends.
  bool error(const std::string& what);
  // fereaderror on the open file; the import ends.
  bool readerror();
};

void zxd();
// Delivers the next record that is neither blank nor a comment ("!" in column 1), TABs as
// blanks and in lower case, cut or padded to the size of record (256 when it is empty).
// end = 1 at the end of the file or when a read fails. records counts every record read.
void readxdrecord(int unit, std::string& record, int& end, int* records = nullptr);
// The refine commands of the imported structure: automatic keys off, the block saved.
void zxdsetcommands();

// The empty structure an import starts from.
void xdresetstructure();
// The parts of the import; each returns false when the import ends (message shown).
bool xdmasterfile(XdImport& x);  // the master file, xdnames.Master
bool xdscattering(XdImport& x);    // the "scat" block of the master file
bool xdatomtable(XdImport& x);     // the "atom" block
bool xdkeytable(XdImport& x);      // the "key" block
bool xdparameterfile(XdImport& x, const std::string& name);
bool xdreflections(XdImport& x, const std::string& name);

// The parameter count of an atom of the import: ADP order and multipole level.
int xdparametercount(int adporder, int level);

}  // namespace vorn
