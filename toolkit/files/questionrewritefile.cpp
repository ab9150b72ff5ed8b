// Rewriting the structure files after an editor, keeping the old contents on No.
#include "toolkit/files/questionrewritefile.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

RewriteHooks rewritehooks;

void resetrewritehooks() { rewritehooks = RewriteHooks{}; }

// The copy named in M40CopyName or M50CopyName has to exist before the call, since nothing here
// makes it; for 41 the old .m41 itself becomes the copy.
void questionrewritefile(int n) {
  char nn[16];
  std::snprintf(nn, sizeof nn, "%2d", n);
  if (n != 40 && n != 41 && n != 50) {
    fechybne(-1.f, -1.f, std::string("wrong argument in RewriteFile : ") + nn, " ", 0, 2);
    return;
  }
  const std::string base(file.StructureName.substr(0, std::max(file.StructureNameLen, 0)));
  const std::string f = base + ".m" + nn;
  const std::string m50copy(usedpart(units.M50CopyName));
  const std::string c = n == 40 ? std::string(usedpart(units.M40CopyName))
                        : n == 50 ? m50copy
                                  : base + ".l41";
  // With no structure file on disk, a copy left from earlier would pass for its old contents, so
  // it is deleted.
  if (!existfile(f)) {
    deletefile(c);
    if (n == 41) deletefile(m50copy);
  } else if (n == 41) {
    movefile(f, c, 0);
  }
  // Taken before the writers run: without a copy the new file counts as changed and filediff is
  // not called on it.
  const bool hadcopy = existfile(c);
  if ((n == 50 || n == 41) && rewritehooks.iom50) rewritehooks.iom50(1, 0);
  if ((n == 40 || n == 41) && rewritehooks.iom40) rewritehooks.iom40(1, 0);
  if (!existfile(f)) {
    copyfile(c, f);
  } else {
    bool changed = !hadcopy || filediff(f, c);
    if (!changed && n == 41) changed = filediff(base + ".m50", m50copy);
    // The file on disk is already the new one, so Yes needs no work and No copies the old contents
    // back over it.
    if (changed && !feyesno(-1.f, -1.f, std::string("Do you want to rewrite M") + nn + " file?", 1))
      copyfile(c, f);
  }
  if (n == 41) deletefile(c);
}

}  // namespace vorn
