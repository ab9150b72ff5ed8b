// The listing window: one small framed window that a computation writes lines into while it
// runs. It takes no input and is not seen by the hit test.
#pragma once
#include <string_view>

namespace vorn {

// The window reaches left and down from (x, y); a negative x or y centres it on the graph
// window. A non-blank title stays on line 1 while the lines below it scroll.
void felstmake(float x, float y, int columns, int lines, std::string_view title);
// line 0 rewrites the last line written, a negative line appends one, a positive line writes
// that line.
void felstwriteline(std::string_view text, int line);
void felstbackspace();
// The text line j shows (used part), and the number of lines written so far; for read-outs.
std::string_view felstshownline(int j);
int felstused();
void felstremove();

}  // namespace vorn
