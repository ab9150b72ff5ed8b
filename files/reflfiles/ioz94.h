// The data-reduction parameter file of the earlier edition: fixed-column records.
#pragma once

namespace vorn {

// k 0 reads the file open on unit 94 and closes it (any other k does nothing). basic != 0
// sends the third cell, the wavelength and the third set of vectors to the basic data of the
// current phase. A failure sets ErrFlag = 1.
void ioz94(int k, int basic);

}  // namespace vorn
