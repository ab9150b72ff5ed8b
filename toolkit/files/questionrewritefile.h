// The end of an editor of the structure files: write them from memory and ask whether the
// changes shall stay.
#pragma once

namespace vorn {

// n 40 (.m40), 50 (.m50) or 41 (.m41 with .m40 and .m50).
void questionrewritefile(int n);

// The writers of the structure-file layer above the toolkit, set at its start-up.
struct RewriteHooks {
  void (*iom40)(int klic, int tisk) = nullptr;
  void (*iom50)(int k, int listing) = nullptr;
};
extern RewriteHooks rewritehooks;
void resetrewritehooks();

}  // namespace vorn
