// The record branches of the reflection reader; each returns RefFilled or an outcome.
#pragma once

namespace vorn {

int ctirefd9();
int ctirefhasylab();
int ctirefintegrated();  // IPDS Stoe, Nonius-CCD, Bruker-CCD
int ctirefkumaccd();
int ctirefxds(float* x);
int ctirefplain();
// CAD4; last is set when the data ended after this reflection.
int ctirefcad4(bool& last);
int ctirefp4();
int ctirefkumapd();
// Forgets the scan speed and background ratio of the Kuma-PD parameter lines.
void resetkumapdreader();

}  // namespace vorn
