// The interrupt window of loops without a step count: a text and an "Interrupt" button.
// Without graphics nothing happens and nothing interrupts.
#pragma once
#include <string_view>

namespace vorn {

void feopeninterrupt(float x, float y, std::string_view text);
void feoutputinterrupt(std::string_view text);
// Looks at one waiting event; brk true for Escape or the "Interrupt" button.
void feeventinterrupt(bool& brk);
void fecloseinterrupt();

}  // namespace vorn
