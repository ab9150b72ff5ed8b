// Structure factor of a modulated atom by Bessel-function expansion of its modulation waves,
// with the derivatives by every modulation parameter of the atom.
#pragma once

namespace vorn {

struct Calcc;

// mode 0: preparation of atom ia (its waves and occupation harmonics; sets the not-modulated
// switch of calcc). mode 1: A, B of the operator whose inputs are in calcc (F0 = THarm, the
// phase, the position-phase vector ScatVec, the satellite indices MSat, Coef 5..10). mode 2:
// the operator's positional and ADP derivatives added into calcc.dA, dB. mode 3: the atom's
// occupation derivatives stored into calcc.dA, dB. Other modes do nothing.
void calcm1(int& ia, int& mode);
// The same with a thread's own work copy of calcc; the atom state belongs to the calling thread.
void calcm1(Calcc& cc, int ia, int mode);

}  // namespace vorn
