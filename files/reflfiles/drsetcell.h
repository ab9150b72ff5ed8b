#pragma once

namespace vorn {

void drsetcell();

}  // namespace vorn
