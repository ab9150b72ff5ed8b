// Small services of the refinement-file maker's steps: one counted listing line, a text made
// with a format, and one step of the progress window.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/strings/records.h"

namespace vorn {

// Counted with newln, then written to the listing.
void em9listline(std::string_view text);
std::string em9formatted(std::string_view format, std::initializer_list<RecOut> items);
// One step of the progress window; false after a confirmed cancel, with ErrFlag cleared.
bool em9progressstep();

}  // namespace vorn
