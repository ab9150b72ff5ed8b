// Tools -> Our specialities: the developer's menu of tools (shown when DeveloperLevel is not 0).
#pragma once

namespace vorn {

// Runs subline 1..10 of the menu through the components' slots; subline 7 ("Ad-hoc") does nothing.
void specialities(int subline);

}  // namespace vorn
