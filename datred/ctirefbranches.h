// The record branches of the reflection reader; each returns RefFilled or an outcome.
#pragma once

namespace vorn {

int ctirefd9();
int ctirefhasylab();
int ctirefintegrated();  // IPDS Stoe, Nonius-CCD, Bruker-CCD
int ctirefkumaccd();
int ctirefxds(float* x);
int ctirefplain();

}  // namespace vorn
