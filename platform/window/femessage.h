// One window message reduced to a message kind.
#pragma once

namespace vorn {

// Key codes of message kind 1 and 100 for the keys of the key table: FeKeyBase + the key's
// sub-code of event kind 101 (Up 1 ... Ctrl+End 18, F10 19). F4 has a code of its own.
constexpr int FeKeyBase = 1000;
constexpr int FeKeyLast = 19;
constexpr int FeKeyF4 = 1100;

// Takes one message (mode 0 waiting, otherwise not) and gives its kind: -1 none, 0 a message
// that gives nothing, 1 key, 4 button press, 5 button release, 6 pointer move, 8 repaint,
// 9 close box, 10 end of the session, 100 key with Alt, 101 pointer over the frame; the button (1 left, 3 right), the
// key or character code and the pointer position in canvas units.
void femessage(int mode, int& kind, int& button, int& code, float& x, float& y);

}  // namespace vorn
