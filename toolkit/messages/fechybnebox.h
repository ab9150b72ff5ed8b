// The boxed form of the error and warning messages, and the report-handling dialog that
// Escape opens on a warning of kind 4.
#pragma once
#include <string_view>

namespace vorn {

// line1, line2 as composed by fechybne (line2 empty: one line); kind 1 to 4.
void fechybnebox(float x, float y, std::string_view line1, std::string_view line2, int kind);
// "%Continue ", "%Skip warnings" or "%Break" for the running component.
void fereporthandling();
// Sets fechybnebox as the box of the platform messages.
void installfechybnebox();

}  // namespace vorn
