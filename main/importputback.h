// The structure's files around an import: put back as the import found them when it fails.
#pragma once
#include "files/records/structurebackup.h"

namespace vorn {

// Kept when made; end() puts them back when an Error was shown during the import, or, in a
// batch run, when the run had failed before it (a file of the structure that did not read
// when it opened): such a run ends with exit status 1, and with the files as before.
class ImportPutBack {
 public:
  ImportPutBack();
  void end();

 private:
  StructureBackup kept;
  bool keeping = false;
  bool failedbefore = false;
  long errors = 0;
};

}  // namespace vorn
