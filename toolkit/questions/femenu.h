// Pop-up menus: a modal list of one-line choices.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// ITEMS holds the texts of items FIRST..LAST (items[0] is item FIRST), each cut or padded to
// LEN characters; a "%" marks the item's hot key, typed as the plain letter. x or y < 0 centres
// the box on the graph window. FLAT 0 draws a grey box in a raised frame, otherwise a white box
// with a black outline. SPARE is not read. Result: the item chosen, or FIRST - 1 when none was.
int femenu(float x, float y, const std::vector<std::string>& items, int first, int last, int spare, int flat,
           int len);
// The same with the box WIDTH wide.
int femenufixlength(float x, float y, float width, const std::vector<std::string>& items, int first, int last,
                    int spare, int flat, int len);
// The same with ENABLED[k - FIRST] = 1 for an item that may be chosen; the others are drawn
// in WhiteGray and never close the menu.
int femenunew(float x, float y, const std::vector<std::string>& items, const std::vector<int>& enabled, int first,
              int last, int spare, int flat, int len);
// femenunew with item START highlighted when the menu opens; START = FIRST - 1 highlights none
// (without graphics the menu then closes at once as cancelled).
int femenunewat(float x, float y, const std::vector<std::string>& items, const std::vector<int>& enabled, int first,
                int last, int start, int flat, int len);
// femenu with item START highlighted when the menu opens (the current value of a combo box);
// START outside FIRST..LAST highlights the first item.
int femenuat(float x, float y, const std::vector<std::string>& items, int first, int last, int start, int flat,
             int len);
// The item of ITEMS (FIRST being items[0]) equal to TEXT without regard to case and trailing
// blanks, FIRST - 1 when there is none.
int femenuitemof(const std::vector<std::string>& items, int first, std::string_view text);

}  // namespace vorn
