// Drawing the tab card with one page in front for the first time.
#pragma once

namespace vorn {

// Tab row, page area and tabs with PAGE in front, the page's own picture put in, and its
// dialog made current; the page then keeps a picture of the whole card.
void femalujkart(int page);

}  // namespace vorn
