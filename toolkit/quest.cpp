#include "toolkit/quest.h"

namespace vorn {

Quest quest;

void resetquest() { quest = Quest{}; }

}  // namespace vorn
