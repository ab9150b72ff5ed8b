// Labels and engraved separator lines of a dialog; erased by repeating the call with the same
// arguments through the remove form.
#pragma once
#include <string_view>

namespace vorn {

// TEXT in Black at x (rounded) on LINE of dialog ID; JUST "L", "C" or "R".
void fequestlabelmake(int id, float x, int line, std::string_view text, std::string_view just);
void fequestabslabelmake(int id, float x, float y, std::string_view text, std::string_view just);
void fequestlabelremove(int id, float x, int line, std::string_view text, std::string_view just);
void fequestabslabelremove(int id, float x, float y, std::string_view text, std::string_view just);

// A line across dialog ID, 5 units in from either side, Gray over White.
void fequestlinemake(int id, int line);
void fequestlineremove(int id, int line);
void fequestabslinemake(int id, float y);
void fequestabslineremove(int id, float y);
void fequestpixlinemake(int id, int line, float dy);
void fequestpixlineremove(int id, int line, float dy);
void fequestabspixlinemake(int id, float y, float dy);
void fequestabspixlineremove(int id, float y, float dy);

}  // namespace vorn
