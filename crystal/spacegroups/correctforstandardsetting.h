// Re-identification of groups whose symbol names a setting or origin choice only in words.
#pragma once

namespace vorn {

// When the three-dimensional part of GroupSymbol of the current phase is one of the symbols
// with origin choices or double glides (Pnnn, Ccca, Fd-3m ...), the group is named again from
// its operators, so that the symbol is the table's one for the actual setting.
void correctforstandardsetting();

}  // namespace vorn
