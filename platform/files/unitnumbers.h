// Unit numbers: free units 10 to 39 are handed out on request, fixed units 40 to 99 are closed
// after every command.
#pragma once

namespace vorn {

// The lowest unit from 10 to 39 that is not open; -1 when all thirty are open.
int nextlogicnumber();
// Closes the unit when the number is at least 1 and the unit is open.
void closeifopened(int unit);
// Closes every open unit from 40 to 99.
void closeallfiles();

}  // namespace vorn
