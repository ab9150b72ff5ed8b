#pragma once

namespace vorn {

// An angle (deg) into (-180, 180].
void uprav(float& a);

}  // namespace vorn
