// Taking a tab card down: every page and the frame, with the screen under the card restored.
#pragma once
#include <string_view>

namespace vorn {

// Removes every page and the frame and clears the card; nothing without a card.
void fedestroykart();
// A card that cannot go on: what it has built so far (pages, and the frame in slot FRAME when
// > 0) is removed, the card cleared, MESSAGE shown and ErrFlag set.
void fekartabandon(int frame, std::string_view message);

}  // namespace vorn
