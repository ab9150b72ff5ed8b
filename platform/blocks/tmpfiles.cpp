/*
 * Holds the shared `tmpfiles` object; a reset frees the slots but deletes no file.
 */
#include "platform/blocks/tmpfiles.h"

namespace vorn {

Tmpfiles tmpfiles;

void resettmpfiles() { tmpfiles = Tmpfiles{}; }

}  // namespace vorn
