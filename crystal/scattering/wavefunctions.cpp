#include "crystal/scattering/wavefunctions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/const.h"
#include "crystal/model/em50services.h"
#include "crystal/maths/slater.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

// Integrals of r^n exp(-Z r) j_l(S r) by upward recurrence in n for each l, started from
// Int r exp(-Z r) j0 = 1/(Z^2 + S^2) and Int r^(l+1) exp(-Z r) j_l = 2 l S/(Z^2 + S^2) times
// the one of l - 1 (integration by parts with the Bessel recurrences).
void transo(int N, int L, float Z, float S, float* F) {
  std::vector<double> a(static_cast<std::size_t>(N + 3), 0.);  // a[k] holds a(k), 1-based
  const double z = Z, s = S;
  const double d = z * z + s * s;
  a[2] = 1. / d;
  for (int l = 1; l <= L; ++l) {
    if (l > 1) {
      a[l + 1] = (l - 1) * 2. * s * a[l] / d;
      a[l] = 0.;
    }
    for (int m = l; m <= N - 1; ++m)
      a[m + 2] = (a[m + 1] * 2. * z * m - a[m] * (m - l) * (m + l - 1)) / d;
    F[l - 1] = static_cast<float>(a[N + 1]);
  }
}

namespace {

// One block of a wave-function file: NO orbitals over NB Slater functions each.
struct WaveBlock {
  int NB = 0, NO = 0;
  int N[6][20] = {};
  float Zeta[6][20] = {};
  float C[6][20] = {};
};

std::string wavefilename() {
  std::string dir(usedpart(worksp.InstallDir));
  std::string name(usedpart(baskeys.WaveFile));
  if (baskeys.OsCode >= 1) return dir + "source/data/" + name;
  return dir + "FORMFAC" + baskeys.DirSeparator + name;
}

// Reads the body of a block after its two header lines; false when it does not read or the
// file ends inside it.
bool readbody(int unit, bool fixedcolumns, WaveBlock& b) {
  if (fixedcolumns) {
    // One line per basis function: N, zeta, then one coefficient per orbital.
    for (int i = 0; i < b.NB; ++i) {
      std::string line;
      if (unitreadrecord(unit, line) != UnitOk) return false;
      int n = 0;
      float zeta = 0.f;
      float coef[6] = {};
      if (recread("(i3,f9.5,6f9.5)", line, {n, zeta, recarrin(coef, b.NO)}) != RecOk) return false;
      for (int j = 0; j < b.NO; ++j) {
        b.N[j][i] = n;
        b.Zeta[j][i] = zeta;
        b.C[j][i] = coef[j];
      }
    }
    return true;
  }
  // Per orbital the powers, the coefficients and the exponents, eight per line.
  UnitSource src(unit);
  for (int j = 0; j < b.NO; ++j) {
    if (j > 0) {
      std::string separator;
      if (unitreadrecord(unit, separator) != UnitOk) return false;
    }
    if (recread("(8i10)", src, {recarrin(b.N[j], b.NB)}) != RecOk) return false;
    if (recread("(8f10.6)", src, {recarrin(b.C[j], b.NB)}) != RecOk) return false;
    if (recread("(8f10.6)", src, {recarrin(b.Zeta[j], b.NB)}) != RecOk) return false;
  }
  return true;
}

}  // namespace

void readwavef(std::string_view Sym, char Orb, const float* Pop, float* Out, int Kind, int& ierr) {
  const float a0 = physica.BohrRadius;
  const float step = Kind == 0 ? konst.FourPi * 0.05f : 0.0333333f;
  ierr = 0;
  const int unit = nextlogicnumber();
  openfile(unit, wavefilename(), "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    ierr = 1;
    return;
  }
  // Only the file of this name has the basis in fixed columns.
  const bool fixedcolumns = usedpart(baskeys.WaveFile) == "wavef.dat";
  std::string line;
  if (unitreadrecord(unit, line) != UnitOk) {
    ierr = 2;
    closeifopened(unit);
    return;
  }
  if (line.empty() || line[0] != '#') unitrewind(unit);

  WaveBlock b;
  for (;;) {
    std::string counts;
    if (unitreadrecord(unit, line) != UnitOk || unitreadrecord(unit, counts) != UnitOk) {
      ierr = 2;
      closeifopened(unit);
      return;
    }
    int unused = 0;
    b = WaveBlock{};
    if (recread("(3i3)", counts, {unused, b.NB, b.NO}) != RecOk || b.NB < 1 || b.NB > 20 ||
        b.NO < 1 || b.NO > 6 || !readbody(unit, fixedcolumns, b)) {
      // A damaged or truncated block gives nothing and counts as not read.
      ierr = 2;
      closeifopened(unit);
      return;
    }
    line.resize(std::max<std::size_t>(line.size(), 5), ' ');
    if (eqigcase(line.substr(0, 2), Sym) && charmal(line[4]) == charmal(Orb)) break;
  }
  closeifopened(unit);

  // Normalised so that R_j(r) = Sum_i C(j,i) r^(N-1) exp(-zeta r / a0) has Int R^2 r^2 dr = 1.
  for (int j = 0; j < b.NO; ++j)
    for (int i = 0; i < b.NB; ++i) {
      const int n = b.N[j][i];
      double factorial = 1.;
      for (int k = 2; k <= 2 * n; ++k) factorial *= k;
      const double z2 = 2. * b.Zeta[j][i] / a0;
      b.C[j][i] = static_cast<float>(b.C[j][i] * std::sqrt(std::pow(z2, 2 * n + 1) / factorial));
    }

  for (int j = 0; j < b.NO; ++j) {
    if (Pop[j] == 0.f) continue;
    if (Kind == 0) {
      for (int i = 0; i < b.NB; ++i)
        for (int k = 0; k <= i; ++k) {
          const float w = k == i ? 1.f : 2.f;
          const float factor = Pop[j] * b.C[j][i] * b.C[j][k] * w;
          const int n = b.N[j][i] + b.N[j][k];
          const float z = (b.Zeta[j][i] + b.Zeta[j][k]) / a0;
          for (int m = 1; m <= 121; ++m) {
            float f = 0.f;
            transo(n, 1, z, static_cast<float>(m - 1) * step, &f);
            Out[m - 1] += factor * f;
          }
        }
    } else {
      for (int m = 1; m <= 240; ++m) {
        const float r = static_cast<float>(m - 1) * step;
        float R = 0.f, R1 = 0.f, R2 = 0.f;
        for (int i = 0; i < b.NB; ++i) {
          float d[3];
          slaterdensityder(r, b.Zeta[j][i] / a0, b.N[j][i] - 1, d);
          R += b.C[j][i] * d[0];
          R1 += b.C[j][i] * d[1];
          R2 += b.C[j][i] * d[2];
        }
        if (Kind == 1) {
          Out[m - 1] += Pop[j] * R * R;
        } else {
          Out[m - 1] += 2.f * Pop[j] * R * R1;
          Out[240 + m - 1] += 2.f * Pop[j] * (R * R2 + R1 * R1);
        }
      }
    }
  }
}

namespace {

// Reads the table of a ".cvf" block from the next non-blank lines: as many reals as the
// equidistant tables of the basic data hold (all FFPoints for other kinds).
bool readcvftable(int unit, float* table) {
  const int n = atomy.FFType > 0 && atomy.FFType < FFPoints ? atomy.FFType : FFPoints;
  for (int m = n; m < FFPoints; ++m) table[m] = 0.f;
  int stored = 0;
  std::string line;
  while (stored < n) {
    if (unitreadrecord(unit, line) != UnitOk) return false;
    for (char& c : line)
      if (c == '\t') c = ' ';
    int k = 0;
    std::string word;
    while (stored < n) {
      kus(line, k, word);
      if (idel(word) == 0) break;
      if (!realfromword(usedpart(word), table[stored])) return false;
      ++stored;
    }
  }
  return true;
}

// The ".cvf" tables of this element replace FFCore and FFVal of type K; returns the flag
// F: +1 for a core table, +10 for a valence table, 0 after a block of another kind.
int readcvf(int K, int kp, std::string_view symbol) {
  int flag = 0;
  if (file.StructureNameLen < 1) return flag;
  const std::string name = std::string(usedpart(file.StructureName)) + ".cvf";
  if (!existfile(name)) return flag;
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return flag;
  std::string line;
  while (unitreadrecord(unit, line) == UnitOk) {
    for (char& c : line)
      if (c == '\t') c = ' ';
    int k = 0;
    std::string first, second;
    kus(line, k, first);
    if (!eqigcase(first, symbol)) continue;
    kus(line, k, second);
    float table[FFPoints];
    if (eqigcase(second, "core")) {
      if (!readcvftable(unit, table)) break;
      for (int m = 1; m <= FFPoints; ++m) atomy.FFCore(m, K, kp) = table[m - 1];
      flag += 1;
    } else if (eqigcase(second, "valence")) {
      if (!readcvftable(unit, table)) break;
      const float f0 = table[0] > 0.f ? table[0] : 1.f;
      for (int m = 1; m <= FFPoints; ++m) atomy.FFVal(m, K, kp) = table[m - 1] / f0;
      flag += 10;
    } else {
      flag = 0;
    }
  }
  closeifopened(unit);
  return flag;
}

}  // namespace

ShellPopulations shellpopulations(int l, int K, int kp) {
  ShellPopulations shell;
  shell.letter = cind.OrbitalLetters[static_cast<std::size_t>(l)];
  for (int n = l + 1; n <= 6; ++n) {
    const int index = n * (n - 1) / 2 + l + 1;
    shell.core[n - l - 1] = atomy.PopCore(index, K, kp);
    shell.val[n - l - 1] = atomy.PopVal(index, K, kp);
    shell.coresum += shell.core[n - l - 1];
    shell.valsum += shell.val[n - l - 1];
  }
  return shell;
}

void setcoreval(int K) {
  const int kp = metrics.KPhase;
  const float a0 = physica.BohrRadius;
  for (int m = 1; m <= FFPoints; ++m) {
    atomy.FFCoreWF(m, K, kp) = 0.f;
    atomy.FFValWF(m, K, kp) = 0.f;
  }
  const std::string symbol(usedpart(atomy.AtTypeName(K, kp)));
  const bool hydrogen = eqigcase(symbol, "H");
  float valence = 0.f;
  bool ok = false;
  for (int l = 0; l <= 5; ++l) {
    const ShellPopulations shell = shellpopulations(l, K, kp);
    valence += shell.valsum;
    int ierr = 0;
    if (shell.coresum > 0.f) {
      readwavef(symbol, shell.letter, shell.core, &atomy.FFCoreWF(1, K, kp), 0, ierr);
      ok = ierr == 0;
      if (!ok) break;
    }
    if (hydrogen && atomy.PopVal(1, K, kp) == -1.f) {
      // The tabulated hydrogen form factor of the atom data bank, on the hydrogen grid in
      // steps, converted to the equidistant grid by the editor's service.
      float steps[FFStepPoints];
      int rerr = 0;
      realafromatomfile(symbol, "Xray_form_factor_in_steps", steps, FFStepPoints, rerr);
      ok = rerr == 0 && em50services.tablefftoequidistant != nullptr;
      if (ok) em50services.tablefftoequidistant(steps, &atomy.FFValWF(1, K, kp), "H");
      break;
    }
    if (hydrogen && atomy.PopVal(1, K, kp) == -2.f) {
      // One Slater function, normalised so that f(0) = 1.
      const float zeta = atomy.SlaterValZeta(K, kp) / a0;
      for (int m = 1; m <= FFPoints; ++m) {
        float dz = 0.f, ds = 0.f;
        int serr = 0;
        atomy.FFValWF(m, K, kp) =
            slaterfb(atomy.SlaterValN(K, kp), 0, 0.05f * static_cast<float>(m - 1), zeta, dz, ds,
                     serr) /
            konst.FourPi;
      }
      ok = true;
      break;
    }
    if (shell.valsum > 0.f) {
      readwavef(symbol, shell.letter, shell.val, &atomy.FFValWF(1, K, kp), 0, ierr);
      ok = ierr == 0;
      if (!ok) break;
    }
  }
  for (int m = 1; m <= FFPoints; ++m) {
    atomy.FFCore(m, K, kp) = atomy.FFCoreWF(m, K, kp);
    if (valence > 0.f) atomy.FFValWF(m, K, kp) /= valence;
    atomy.FFVal(m, K, kp) = atomy.FFValWF(m, K, kp);
  }
  int flag = 0;
  if (baskeys.AllowCvf != 0) flag = readcvf(K, kp, symbol);
  if (!ok && flag != 11) {
    const char* what = flag == 0    ? "core and valence form factors"
                       : flag == 10 ? "core form factor"
                                    : "valence form factor";
    fechybne(-1.f, -1.f, "the Clementi form factor for \"" + symbol + "\" is not on the file",
             std::string("Please add ") + what + " to \"cvf\" file", 0, 3);
    for (int m = 1; m <= FFPoints; ++m) atomy.FFValWF(m, K, kp) = 0.f;
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
