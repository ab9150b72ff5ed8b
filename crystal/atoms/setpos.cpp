/*
 * Turns the model atoms of a molecule into the atoms of one of its positions. The position's
 * angles give three elementary rotations, which are combined with the frame matrices into RotMol;
 * from it follow the transformation of displacement tensors and the derivatives by angle. Only
 * then can generate run, as it reads these matrices to write coordinates, tensors, occupancies,
 * waves and their s.u. The new atoms go behind NAtAll, which is not advanced here: the caller does
 * that after the last position. crlsetrotmat stops after the rotation and its inverse.
 */
#include "crystal/atoms/setpos.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/metrics/tensors.h"
#include "platform/maths/arrays.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

// Sines and cosines this small are exact zeros, so that right angles give exact matrices.
float clamped(float x) { return std::fabs(x) < 1e-6f ? 0.f : x; }

// Active right-handed rotations and their derivatives, 3 x 3 by columns.
void rotz(float c, float s, float* m) {
  // Read in threes, the values are the images of the axes: at 90 degrees (c 0, s 1) x goes to y
  // and y to -x.
  const float v[9] = {c, s, 0.f, -s, c, 0.f, 0.f, 0.f, 1.f};
  std::copy(v, v + 9, m);
}
void rotx(float c, float s, float* m) {
  const float v[9] = {1.f, 0.f, 0.f, 0.f, c, s, 0.f, -s, c};
  std::copy(v, v + 9, m);
}
void roty(float c, float s, float* m) {
  // The sine signs are opposite to a plain reading of the other two, because a right-handed turn
  // about y takes z to x.
  const float v[9] = {c, 0.f, -s, 0.f, 1.f, 0.f, s, 0.f, c};
  std::copy(v, v + 9, m);
}
void drotz(float c, float s, float* m) {
  // Cosine becomes -s and sine becomes c; the constant 1 of the axis becomes 0, so this matrix is
  // not a rotation.
  const float v[9] = {-s, c, 0.f, -c, -s, 0.f, 0.f, 0.f, 0.f};
  std::copy(v, v + 9, m);
}
void drotx(float c, float s, float* m) {
  const float v[9] = {0.f, 0.f, 0.f, 0.f, -s, c, 0.f, -c, -s};
  std::copy(v, v + 9, m);
}
void droty(float c, float s, float* m) {
  const float v[9] = {-s, 0.f, -c, 0.f, 0.f, 0.f, c, 0.f, -s};
  std::copy(v, v + 9, m);
}

// Each angle enters one factor only, so exchanging that factor for its derivative gives the
// derivative of the whole product.
struct Factors {
  float a[9], c[9], b[9];     // Rz(phi), second and third rotation
  float da[9], dc[9], db[9];  // their derivatives per radian
  int sign;
};

// Builds the factors from angles in degrees. The cosine of 90 degrees comes out near -4e-8 in
// float and is clamped to 0.
Factors factors(int J) {
  Factors f;
  float sn[3], cs[3];
  for (int i = 1; i <= 3; ++i) {
    const float x = molecp.PosAngles(i, J) * konst.ToRad;
    sn[i - 1] = clamped(std::sin(x));
    cs[i - 1] = clamped(std::cos(x));
  }
  rotz(cs[0], sn[0], f.a);
  drotz(cs[0], sn[0], f.da);
  // Axial angles turn about z, y, x; otherwise the Eulerian sequence z, x, z is used. The
  // derivatives must follow the same choice.
  if (molecp.MolAxialAngles == 1) {
    roty(cs[1], sn[1], f.c);
    droty(cs[1], sn[1], f.dc);
    rotx(cs[2], sn[2], f.b);
    drotx(cs[2], sn[2], f.db);
  } else {
    rotx(cs[1], sn[1], f.c);
    drotx(cs[1], sn[1], f.dc);
    rotz(cs[2], sn[2], f.b);
    drotz(cs[2], sn[2], f.db);
  }
  // A negative sign adds an inversion to the rotation; zero counts as positive.
  f.sign = molecp.PosSign(J) < 0 ? -1 : 1;
  return f;
}

// RotMol acts directly on coordinate differences of model atoms, since the frame matrices on both
// sides are already multiplied in.
void rotation(int J, const Factors& f) {
  multm5(&molecd.RotMol(1, 1, J), &molecd.PosFrameOut(1, 1, J), f.a, f.c, f.b,
         &molecd.PosFrameIn(1, 1, J), f.sign);
  float det = 0.f;
  matinv(&molecd.RotMol(1, 1, J), &molecd.RotMolInv(1, 1, J), det, 3);
}

// [d]x: column l is e_l x d, so that [d]x v = v x d.
void crossmatrix(const float* d, float* m) {
  // For d = (0, 0, 1) the first column is e_1 x d = (0, -1, 0).
  const float v[9] = {0.f, -d[2], d[1], d[2], 0.f, -d[0], -d[1], d[0], 0.f};
  std::copy(v, v + 9, m);
}

// Combines two independent s.u.: 3 and 4 give 5.
float quadrature(float a, float b) { return std::sqrt(a * a + b * b); }

// Adds m x (value with its s.u.) to the slot and its s.u.; n rows.
void addproduct(const float* m, const float* v, const float* sv, float* slot, float* sslot, int n) {
  // The slot already holds the atom's own rotated wave, so the product is formed aside and then
  // added.
  float w[9], sw[9];
  multm(m, v, w, n, n, 1);
  multmq(m, sv, sw, n, n, 1);
  for (int i = 0; i < n; ++i) {
    slot[i] += w[i];
    sslot[i] = quadrature(sslot[i], sw[i]);
  }
}

// Waves of one kind (n components each; sine, cosine and their s.u.) of model atom to
// generated atom, rotated by m (s.u. in quadrature). A special function's last cosine slot
// holds its centre and width and is copied unrotated; slots beyond the model's waves clear.
struct WaveSet {
  float *sn, *cs, *ssn, *scs;
};
// With two model waves, three in total and a special function, wave 1 is rotated, wave 2 has its
// sine rotated and its cosine copied, and wave 3 is zeroed. The zeros matter because the
// position's waves are added to these slots afterwards.
void rotatewaves(const float* m, int n, int nmodel, int nall, bool special, WaveSet from, WaveSet to) {
  for (int q = 0; q < nall; ++q) {
    const int o = q * n;
    if (q < nmodel) {
      multm(m, from.sn + o, to.sn + o, n, n, 1);
      multmq(m, from.ssn + o, to.ssn + o, n, n, 1);
      if (special && q == nmodel - 1) {
        copyvek(from.cs + o, to.cs + o, n);
        copyvek(from.scs + o, to.scs + o, n);
      } else {
        multm(m, from.cs + o, to.cs + o, n, n, 1);
        multmq(m, from.scs + o, to.scs + o, n, n, 1);
      }
    } else {
      for (float* p : {to.sn, to.cs, to.ssn, to.scs}) setrealarrayto(p + o, n, 0.f);
    }
  }
}

void generate(int Im, int Ip, int J, int FirstAt, int LastAt, int Part) {
  const int ph = metrics.KPhase;
  const float* R = &molecd.RotMol(1, 1, J);
  const float* T6 = &molecd.AdpRot(1, 1, J);
  const float* gs = &metrics.MetricRec(1, 1, Part, ph);
  const float vol = metrics.CellVolume(Part, ph);
  const float* c = &molecp.MolRefPoint(1, Im);
  const float* t = &molecp.PosTrans(1, J);
  const int n = LastAt - FirstAt + 1;
  float centre[3], x4[3];
  // The reference point after the shift; a generated atom lies at centre + R (x - c).
  for (int i = 0; i < 3; ++i) centre[i] = c[i] + t[i];
  // Taken at the centre and not at each atom, so the atoms of one position share the same values.
  qbyx(centre, x4, Part);
  const bool poswaves = molecp.PosNOcc(J) > 0 || molecp.PosNPos(J) > 0 || molecp.PosNTls(J) > 0;

  for (int k = FirstAt; k <= LastAt; ++k) {
    // With NAtAll 40, five model atoms and position 2, the third atom gets slot 40 + 5 + 3 = 48.
    const int a = cm4.NAtAll + (Ip - 1) * n + (k - FirstAt + 1);
    // The offset matrices are indexed from the first model slot, so FirstAt must be at least 501.
    const int km = k - 500;
    for (int i = 1; i <= 3; ++i) {
      cm4.AtX4(i, a) = x4[i - 1];
      // The model atom keeps the values of the first position; later positions do not overwrite
      // them.
      if (Ip == 1) cm4.AtX4(i, k) = x4[i - 1];
    }
    // Seven characters are kept to leave room for the position letter: C1 in position 2 becomes
    // C1b.
    std::string name = cm4.Atom(k).substr(0, std::min(7, idel(cm4.Atom(k))));
    name += static_cast<char>('a' + Ip - 1);
    name.resize(8, ' ');
    cm4.Atom(a) = name;
    cm4.AtPart(a) = Part;
    cm4.AtPhase(a) = cm4.AtPhase(k);
    cm4.AtMolFlag(a) = J;
    cm4.AtType(a) = cm4.AtType(k);
    cm4.MultOrder(a) = cm4.MultOrder(k);

    cm4.Ai(a) = molecp.PosAi(J) * cm4.Ai(k);
    // The s.u. of a product: each factor's s.u. times the other factor, in quadrature.
    csm4.sAi(a) = quadrature(molecp.PosAi(J) * csm4.sAi(k), molecs.sPosAi(J) * cm4.Ai(k));

    float d[3], rd[3], srd[3];
    // The s.u. of an atom comes from its own coordinates and the translation; the reference point
    // enters as exact.
    for (int i = 1; i <= 3; ++i) d[i - 1] = cm4.AtX(i, k) - c[i - 1];
    multm(R, d, rd, 3, 3, 1);
    multmq(R, &csm4.sAtX(1, k), srd, 3, 3, 1);
    for (int i = 1; i <= 3; ++i) {
      cm4.AtX(i, a) = centre[i - 1] + rd[i - 1];
      csm4.sAtX(i, a) = quadrature(srd[i - 1], molecs.sPosTrans(i, J));
    }

    // Offset matrix: K lambda = V G* (lambda x d), the displacement caused by a libration.
    float dx[9], K[9];
    crossmatrix(d, dx);
    // A cross product of vectors given on the direct axes has its components on the reciprocal
    // axes, scaled by the cell volume; the reciprocal metric brings them back to the direct axes.
    multm(gs, dx, K, 3, 3, 3);
    for (float& e : K) e *= vol;
    float* tl = &atmol.TlsLMat(1, 1, km);
    float* ts = &atmol.TlsSMat(1, 1, km);
    // tl carries the six L components and ts the nine S components into the atom's displacement
    // tensor. Both are used again for the displacement waves below.
    srotb(K, K, tl);
    srots(K, K, ts);

    // Type 1 is copied unrotated and takes no rigid-body part. Type 0 adds T, L and S to the
    // atom's own values; other types just have their own tensor rotated. The last two end as type
    // 2.
    const int adp = cm4.AdpType(k);
    if (adp == 1) {
      cm4.AdpType(a) = 1;
      for (int i = 1; i <= 6; ++i) {
        cm4.Beta(i, a) = cm4.Beta(i, k);
        csm4.sBeta(i, a) = csm4.sBeta(i, k);
      }
    } else {
      float u[6], su[6];
      for (int i = 1; i <= 6; ++i) {
        u[i - 1] = cm4.Beta(i, k);
        su[i - 1] = csm4.sBeta(i, k);
      }
      // The sum is made in the orientation of the model, before T6 turns it as a whole.
      if (adp == 0) {
        for (int i = 1; i <= 6; ++i) {
          u[i - 1] += molecp.PosT(i, J);
          su[i - 1] = quadrature(su[i - 1], molecs.sPosT(i, J));
        }
        float w[6], sw[6];
        multm(tl, &molecp.PosL(1, J), w, 6, 6, 1);
        multmq(tl, &molecs.sPosL(1, J), sw, 6, 6, 1);
        for (int i = 0; i < 6; ++i) {
          u[i] += w[i];
          su[i] = quadrature(su[i], sw[i]);
        }
        multm(ts, &molecp.PosS(1, J), w, 6, 9, 1);
        multmq(ts, &molecs.sPosS(1, J), sw, 6, 9, 1);
        for (int i = 0; i < 6; ++i) {
          u[i] += w[i];
          su[i] = quadrature(su[i], sw[i]);
        }
      }
      cm4.AdpType(a) = 2;
      multm(T6, u, &cm4.Beta(1, a), 6, 6, 1);
      multmq(T6, su, &csm4.sBeta(1, a), 6, 6, 1);
    }
    // Anharmonic tensors are not carried over.
    for (int kind = 4; kind <= MaxModKind; ++kind) {
      cm4.ModFun(a, kind) = 0;
      cm4.NWave(a, kind) = 0;
    }

    // Occupation waves.
    const int nk1 = cm4.NWave(k, 1);
    cm4.ModFun(a, 1) = std::max(cm4.ModFun(k, 1), molecp.PosOccFun(J));
    cm4.NWave(a, 1) = std::max(nk1, molecp.PosNOcc(J));
    // An atom without occupation waves starts from 1 with s.u. 0, the neutral value for the
    // product with PosA0.
    cm4.A0(a) = nk1 > 0 ? cm4.A0(k) : 1.f;
    csm4.sA0(a) = nk1 > 0 ? csm4.sA0(k) : 0.f;
    for (int q = 1; q <= cm4.NWave(a, 1); ++q) {
      const bool own = q <= nk1;
      cm4.OccSin(q, a) = own ? cm4.OccSin(q, k) : 0.f;
      cm4.OccCos(q, a) = own ? cm4.OccCos(q, k) : 0.f;
      csm4.sOccSin(q, a) = own ? csm4.sOccSin(q, k) : 0.f;
      csm4.sOccCos(q, a) = own ? csm4.sOccCos(q, k) : 0.f;
    }
    if (molecp.PosNOcc(J) > 0) {
      // Must precede the scaling of A0, because the formula needs the unscaled value.
      csm4.sA0(a) = quadrature(molecp.PosA0(J) * csm4.sA0(a), molecs.sPosA0(J) * cm4.A0(a));
      cm4.A0(a) *= molecp.PosA0(J);
      for (int q = 1; q <= molecp.PosNOcc(J); ++q) {
        cm4.OccSin(q, a) += molecp.PosOccSin(q, J);
        cm4.OccCos(q, a) += molecp.PosOccCos(q, J);
        csm4.sOccSin(q, a) = quadrature(csm4.sOccSin(q, a), molecs.sPosOccSin(q, J));
        csm4.sOccCos(q, a) = quadrature(csm4.sOccCos(q, a), molecs.sPosOccCos(q, J));
      }
    }

    // Positional waves. A special function's cosine slot holds its centre and width, which
    // are not a displacement and are copied unrotated.
    const int nk2 = cm4.NWave(k, 2);
    const int npos = molecp.PosNPos(J);
    cm4.ModFun(a, 2) = std::max(cm4.ModFun(k, 2), molecp.PosPosFun(J));
    cm4.NWave(a, 2) = std::max(nk2, npos);
    // Whether the last cosine slot is special depends here on the model atom's own function; the
    // position's function is treated separately below.
    rotatewaves(R, 3, nk2, cm4.NWave(a, 2), cm4.ModFun(k, 2) != 0,
                {&cm4.PosSin(1, 1, k), &cm4.PosCos(1, 1, k), &csm4.sPosSin(1, 1, k), &csm4.sPosCos(1, 1, k)},
                {&cm4.PosSin(1, 1, a), &cm4.PosCos(1, 1, a), &csm4.sPosSin(1, 1, a), &csm4.sPosCos(1, 1, a)});
    if (npos > 0) {
      copyvek(K, &atmol.RotWaveAt(1, 1, a), 9);
      for (int q = 1; q <= npos; ++q) {
        float tsn[3], tcs[3], stsn[3], stcs[3];
        // The wave of an atom is the molecular translation wave plus K times the rotation wave,
        // summed in the model's orientation and then turned by R.
        multm(K, &molecp.PosRotSin(1, q, J), tsn, 3, 3, 1);
        multm(K, &molecp.PosRotCos(1, q, J), tcs, 3, 3, 1);
        multmq(K, &molecs.sPosRotSin(1, q, J), stsn, 3, 3, 1);
        multmq(K, &molecs.sPosRotCos(1, q, J), stcs, 3, 3, 1);
        for (int i = 1; i <= 3; ++i) {
          tsn[i - 1] += molecp.PosTransSin(i, q, J);
          tcs[i - 1] += molecp.PosTransCos(i, q, J);
          stsn[i - 1] = quadrature(stsn[i - 1], molecs.sPosTransSin(i, q, J));
          stcs[i - 1] = quadrature(stcs[i - 1], molecs.sPosTransCos(i, q, J));
        }
        addproduct(R, tsn, stsn, &cm4.PosSin(1, q, a), &csm4.sPosSin(1, q, a), 3);
        // The last wave of a special position function overwrites the cosine slot instead of
        // adding to it.
        if (molecp.PosPosFun(J) != 0 && q == npos) {
          copyvek(tcs, &cm4.PosCos(1, q, a), 3);
          copyvek(stcs, &csm4.sPosCos(1, q, a), 3);
        } else {
          addproduct(R, tcs, stcs, &cm4.PosCos(1, q, a), &csm4.sPosCos(1, q, a), 3);
        }
      }
    }

    // Displacement waves.
    const int nk3 = cm4.NWave(k, 3);
    const int ntls = molecp.PosNTls(J);
    cm4.ModFun(a, 3) = std::max(cm4.ModFun(k, 3), molecp.PosAdpFun(J));
    cm4.NWave(a, 3) = std::max(nk3, ntls);
    // Same scheme as for the positional waves, with six components and T6 in place of R.
    rotatewaves(T6, 6, nk3, cm4.NWave(a, 3), cm4.ModFun(k, 3) != 0,
                {&cm4.AdpSin(1, 1, k), &cm4.AdpCos(1, 1, k), &csm4.sAdpSin(1, 1, k), &csm4.sAdpCos(1, 1, k)},
                {&cm4.AdpSin(1, 1, a), &cm4.AdpCos(1, 1, a), &csm4.sAdpSin(1, 1, a), &csm4.sAdpCos(1, 1, a)});
    for (int q = 1; q <= ntls; ++q) {
      // Pass 0 handles the sine amplitudes, pass 1 the cosine ones; T, L and S combine as in the
      // static tensor.
      for (int part = 0; part < 2; ++part) {
        const float* tw = part == 0 ? &molecp.PosTwSin(1, q, J) : &molecp.PosTwCos(1, q, J);
        const float* lw = part == 0 ? &molecp.PosLwSin(1, q, J) : &molecp.PosLwCos(1, q, J);
        const float* sw = part == 0 ? &molecp.PosSwSin(1, q, J) : &molecp.PosSwCos(1, q, J);
        const float* stw = part == 0 ? &molecs.sPosTwSin(1, q, J) : &molecs.sPosTwCos(1, q, J);
        const float* slw = part == 0 ? &molecs.sPosLwSin(1, q, J) : &molecs.sPosLwCos(1, q, J);
        const float* ssw = part == 0 ? &molecs.sPosSwSin(1, q, J) : &molecs.sPosSwCos(1, q, J);
        float u[6], su[6], w[6], sww[6];
        multm(tl, lw, u, 6, 6, 1);
        multmq(tl, slw, su, 6, 6, 1);
        multm(ts, sw, w, 6, 9, 1);
        multmq(ts, ssw, sww, 6, 9, 1);
        for (int i = 0; i < 6; ++i) {
          u[i] += tw[i] + w[i];
          su[i] = std::sqrt(su[i] * su[i] + stw[i] * stw[i] + sww[i] * sww[i]);
        }
        float* slot = part == 0 ? &cm4.AdpSin(1, q, a) : &cm4.AdpCos(1, q, a);
        float* sslot = part == 0 ? &csm4.sAdpSin(1, q, a) : &csm4.sAdpCos(1, q, a);
        addproduct(T6, u, su, slot, sslot, 6);
      }
    }

    // When both the position and the atom have waves, the position's phason takes precedence.
    if (poswaves) {
      cm4.Phason(a) = molecp.PosPhason(J);
      csm4.sPhason(a) = molecs.sPosPhason(J);
    } else if (nk1 > 0 || nk2 > 0 || nk3 > 0) {
      cm4.Phason(a) = cm4.Phason(k);
      csm4.sPhason(a) = csm4.sPhason(k);
    }
  }
}

}  // namespace

// Leaves the angle derivatives and AdpRot as they were; a full update needs setpos.
void crlsetrotmat(int J) { rotation(J, factors(J)); }

void setpos(int Im, int Ip, int J, int FirstAt, int LastAt, int Part) {
  const Factors f = factors(J);
  rotation(J, f);
  const float* fout = &molecd.PosFrameOut(1, 1, J);
  const float* fin = &molecd.PosFrameIn(1, 1, J);
  multm5(&molecd.DRotPhi(1, 1, J), fout, f.da, f.c, f.b, fin, f.sign);
  multm5(&molecd.DRotChi(1, 1, J), fout, f.a, f.dc, f.b, fin, f.sign);
  multm5(&molecd.DRotPsi(1, 1, J), fout, f.a, f.c, f.db, fin, f.sign);
  float* drot[3] = {&molecd.DRotPhi(1, 1, J), &molecd.DRotChi(1, 1, J), &molecd.DRotPsi(1, 1, J)};
  float* dadp[3] = {&molecd.DAdpRotPhi(1, 1, J), &molecd.DAdpRotChi(1, 1, J),
                    &molecd.DAdpRotPsi(1, 1, J)};
  const float* R = &molecd.RotMol(1, 1, J);
  srotb(R, R, &molecd.AdpRot(1, 1, J));
  for (int m = 0; m < 3; ++m) {
    // Turns derivatives per radian into derivatives per degree, the unit of PosAngles. Done before
    // the tensor derivatives are formed, so that they inherit the unit.
    for (int i = 0; i < 9; ++i) drot[m][i] *= konst.ToRad;
    float w[36];
    // The tensor transformation contains R twice, so its derivative has two terms, one with each R
    // replaced by its derivative.
    srotb(R, drot[m], dadp[m]);
    srotb(drot[m], R, w);
    for (int i = 0; i < 36; ++i) dadp[m][i] += w[i];
  }

  // Rotation waves: column l of the matrix is G* V (r x e_l).
  const int ph = metrics.KPhase;
  const float* gs = &metrics.MetricRec(1, 1, Part, ph);
  const float vol = metrics.CellVolume(Part, ph);
  for (int k = 1; k <= molecp.PosNPos(J); ++k) {
    for (int s = 1; s <= 2; ++s) {
      const float* r = s == 1 ? &molecp.PosRotSin(1, k, J) : &molecp.PosRotCos(1, k, J);
      // Multiplied by an atom's offset d, the finished matrix gives the same displacement as K
      // times r in generate; column l is thus the change of that displacement with coordinate l.
      const float cols[3][3] = {{0.f, vol * r[2], -vol * r[1]},
                                {-vol * r[2], 0.f, vol * r[0]},
                                {vol * r[1], -vol * r[0], 0.f}};
      for (int l = 1; l <= 3; ++l) {
        float w[3];
        multm(gs, cols[l - 1], w, 3, 3, 1);
        for (int i = 1; i <= 3; ++i) molecd.RotWaveMat(i, s, l, k, J) = w[i - 1];
      }
    }
  }
  generate(Im, Ip, J, FirstAt, LastAt, Part);
}

}  // namespace vorn
