// The question that follows a cancel request of the progress window.
#pragma once

namespace vorn {

// "Do you really want to cancel the action?" with No preselected; Yes removes the progress
// window and sets ErrFlag.
void febudebreak();

}  // namespace vorn
