// Tools of the Datred menu that are not built yet: each answers with the not-built error.
#pragma once

namespace vorn {

void morfcryst();
void runxshape();

}  // namespace vorn
