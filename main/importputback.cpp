/*
 * Keeps a copy of the structure's files when constructed, and end() restores them if the count of
 * shown errors has changed since, or if a batch run had already failed. With no structure open
 * nothing is kept and end() does nothing.
 */
#include "main/importputback.h"

#include <filesystem>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/files/unitnumbers.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/messages.h"
#include "platform/messages/shownerrors.h"

namespace vorn {

ImportPutBack::ImportPutBack() {
  if (file.StructureNameLen < 1) return;
  // By full paths: an import may change the current directory.
  const std::string base = std::filesystem::absolute(structurebase()).string();
  kept.keep(base, {".m40", ".m41", ".m50", ".m90", ".m91", ".m92", ".m94", ".m95", ".m96"});
  keeping = true;
  failedbefore = !baskeys.GraphicsOn && batchfailed();
  // The running count is remembered, not reset, so errors shown before the import do not trigger a
  // restore by themselves.
  errors = shownerrors().count;
}

void ImportPutBack::end() {
  if (!keeping || (!failedbefore && shownerrors().count == errors)) return;
  // Cleared first, so that a second call of end() cannot restore again over later work.
  keeping = false;
  closeallfiles();
  std::string name;
  if (!kept.restore(&name)) {
    fechybne(-1.f, -1.f, "the file as it was before the import cannot be put back:", name, 0, 2);
  } else if (!baskeys.GraphicsOn) {
    batchnote(failedbefore ? "The run failed before the import: the structure's files are put back as they were"
                           : "The import met an Error: the structure's files are put back as they were");
  }
}

}  // namespace vorn
