/*
 * Holds the shared `title` object; a reset blanks the titles and sets PageNumber to 0.
 */
#include "platform/blocks/title.h"

namespace vorn {

Title title;

void resettitle() { title = Title{}; }

}  // namespace vorn
