// Adding a page to the tab card being built.
#pragma once
#include <string_view>

namespace vorn {

// A page titled TITLE (60 characters used) whose dialog, with check flag CHECK, becomes the
// current one. A page beyond slot 10 takes the card down, shows the message and sets ErrFlag.
void fecreatelistek(std::string_view title, int check);

}  // namespace vorn
