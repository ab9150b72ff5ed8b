#pragma once

namespace vorn {

void pwdorderskipregions();

}  // namespace vorn
