// The import manager of reflection files: the list of files imported into .m95 with its
// import report, re-import, deletion and addition of files, and the merge into .m95.
#pragma once
#include <string>

#include "datred/import/em9importfile.h"
#include "files/records/structurebackup.h"

namespace vorn {

constexpr int MaxImpFiles = 10;

// File -> Reflection file -> Import.
void importreflections();
// unit = the first free unit, with the temporary file of the structure name + ".l" and the
// unit in two digits opened empty on it; ErrFlag 1 after a reported failure.
void em9newimpfile(int& unit);
// TwinKind of em9basic from the twin matrices and the modulation vectors.
void em9settwinkind();

// The import list during one run of the manager.
struct ImportList {
  int nFiles = 0;
  ImpFile files[MaxImpFiles + 1];  // 1..nFiles
  ImpFile& at(int k) { return files[k - 1]; }
  const ImpFile& at(int k) const { return files[k - 1]; }
  // ImpFirst and ImpLast of every file from the counts.
  void renumber();
};

// Reads the report lines after "import_report_begin" from unit (the key line
// "import_report_end" ends them); false after a reported read error.
bool em9readimportreport(int unit, ImportList& list);
// The report, both key lines included, to unit; false when a line cannot be written.
bool em9writeimportreport(int unit, const ImportList& list);

// The list dialog "Import file": 1 re-import, 2 delete or 3 new file, with k the first marked
// file (0 none); 0 Ok, -1 Esc.
int em9importlistdialog(const ImportList& list, int& k);
// The line of file f in that list: its name and the running numbers of its reflections.
std::string em9importlistline(const ImpFile& f);

// The steps of the manager, in the order the dialogue calls them.
class ImportManager {
 public:
  // Start and the reading of .m95 with the split into temporary files; false when the manager
  // ends (an error, a Cancel, or a first import refused). fresh is true when the structure has
  // no .m95 and the first file is to be read at once.
  bool start(bool& fresh);
  // A new file k = nFiles + 1 read through the reader; false when the list is then empty.
  bool newfile();
  // File k read again with its settings through the reader.
  void reimport(int k);
  void remove(int k);
  // accept: Ok (true) or Esc (false) ended the list dialog.
  void finish(bool accept);
  void cleanup();

  ImportList list;
  bool changed = false;
  bool plainm95 = false;  // .m95 holds records without an import report
  bool failed = false;    // no temporary file could be opened: the manager ends
  // The reader of one file; the dialogue's own unless a test sets another.
  void (*reader)(int unit, ImpFile& f, int& nrefl, int& ich) = em9importfile;

 private:
  // .m94 as it was before start, put back unless the import ends with its files merged: a
  // failed or cancelled import leaves no basic .m94 of its own behind.
  StructureBackup m94before;
  bool merged = false;
  bool read(int k, bool isnew);
  bool split();
  bool merge(const std::string& name);
};

}  // namespace vorn
