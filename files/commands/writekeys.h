// Rewriting a component's command block in .l51: writekeys starts the copy with the block's
// head and changed keywords, the component writes its other lines on unit 55, dopiskeys
// finishes the copy and saves it into .l51 and .m50 or drops it.
#pragma once
#include <string_view>

namespace vorn {

// The unit of the copy between writekeys and dopiskeys.
constexpr int CommandCopyUnit = 55;

void writekeys(std::string_view name);
// mode 1 saves a changed block without asking; any other value asks the user. Sets
// RunAfterCommands of `control`.
void dopiskeys(int mode);

// The contour component's save dialogs for a changed "contour" block: returns 1 when the
// block was saved under a name, 2 when not, 0 when the dialogs ended the saving themselves.
// Null: the block is not saved.
struct WriteKeysCalls {
  int (*contoursave)(int mode) = nullptr;
};
extern WriteKeysCalls writekeyscalls;

}  // namespace vorn
