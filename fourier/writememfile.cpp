// The MEM input file: cell and symmetry of the current phase, then the sections of the
// programs that are switched on and the reflection block.
#include <algorithm>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/atoms.h"
#include "crystal/symmetry/ctisym.h"
#include "files/m40/iom40.h"
#include "fourier/memexport.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/writelinesfile.h"

namespace vorn {

namespace {

using Lines = std::vector<std::string>;

void put(Lines& out, std::string_view format, std::initializer_list<RecOut> items) { recwrite(format, items, out); }

// One run over the operators of the current phase, with the matrices negated when sign < 0.
// Component j ends in column j*w, w being the longest text + 1 (at least 5); a line is as long
// as the NDim components need, so six-dimensional operators are never cut.
void operatorlines(Lines& out, float sign) {
  // Works in two passes, because the common column width is known only after all operators have
  // been turned into text.
  const int nd = modul.NDim, kp = metrics.KPhase;
  std::vector<std::string> texts(static_cast<std::size_t>(symm.NSymm) * nd);
  int w = 0;
  for (int i = 1; i <= symm.NSymm; ++i) {
    float rot[36], trans[6];
    // Translations keep their sign: with sign -1 the operator x, y, z+1/2 becomes -x, -y, -z+1/2.
    for (int k = 1; k <= nd * nd; ++k) rot[k - 1] = sign * symm.SymmRot(k, i, 1, kp);
    for (int k = 1; k <= nd; ++k) trans[k - 1] = symm.SymmTrans(k, i, 1, kp);
    std::string* t = &texts[static_cast<std::size_t>(i - 1) * nd];
    codesym(rot, trans, t, 1, SymmTextLen);
    for (int j = 0; j < nd; ++j) w = std::max(w, idel(t[j]));
  }
  w = std::max(w + 1, 5);
  for (int i = 1; i <= symm.NSymm; ++i) {
    std::string line;
    for (int j = 0; j < nd; ++j) {
      const std::string c = usedtext(texts[static_cast<std::size_t>(i - 1) * nd + j]);
      // w exceeds the longest text by at least 1, so the unsigned padding count cannot wrap and a
      // blank separates the components.
      line += std::string(static_cast<std::size_t>(w) - c.size(), ' ') + c;
    }
    out.push_back(line);
  }
}

// Settings equal to the values tested here are left out or shortened, so a missing line means that
// value, not a missing setting. An algorithm number other than 1 or 2 writes no algorithm line.
void memsection(Lines& out) {
  const Memexportcmn& m = memexportcmn;
  out.push_back("");
  out.push_back("# MEM-specific keywords");
  if (m.MemAlgorithm == 1) {
    // Lambda 0 stands for the automatic choice: with aim 1 the bare keyword is enough, with aim
    // 0.5 the line has AUTO and 0.500.
    if (m.MemLambda == 0.f && m.MemAim == 1.f) out.push_back("algorithm S-S");
    else if (m.MemLambda == 0.f) put(out, "(a,f6.3)", {"algorithm S-S AUTO ", m.MemAim});
    else put(out, "(a,2f6.3)", {"algorithm S-S ", m.MemLambda, m.MemAim});
  } else if (m.MemAlgorithm == 2) {
    if (m.MemRate == 1.f && m.MemAim == 1.f) out.push_back("algorithm MEMSys");
    else put(out, "(a,2f7.3,a)", {"algorithm MEMSys 4 1", m.MemAim, m.MemRate, " 0.05"});
  }
  if (m.MemConOrder != 2) put(out, "(a,i1)", {"conorder ", m.MemConOrder});
  if (m.MemConWeight != 0) put(out, "(a,i1)", {"conweight H", m.MemConWeight});
  if (m.MemInitDensity == 1) {
    out.push_back("initialdensity flat");
  } else if (m.MemInitDensity == 2) {
    // The lines on the prior file, the two-channel option and priorsf are written only for a
    // density read from a file.
    out.push_back("initialdensity " + usedtext(m.MemPriorFormat));
    out.push_back("initialfile " + usedtext(m.MemPriorFile));
    if (m.MemTwoChannel != 0) out.push_back("2channel yes");
    if (m.MemPriorSf != 0) {
      if (modul.NDim <= 3)
        put(out, "(a,3f7.3)", {"priorsf ", m.MemPdcSMin, m.MemPdcSMax, m.MemPdcSigma});
      else
        put(out, "(a,3f6.3,i2)", {"priorsf ", m.MemPdcSMin, m.MemPdcSMax, m.MemPdcSigma, m.MemPdcMaxSat});
    }
  }
  out.push_back("# End of MEM-specific keywords");
}

void cfsection(Lines& out) {
  const Memexportcmn& m = memexportcmn;
  out.push_back("");
  out.push_back("# Keywords for charge flipping");
  if (m.CfDeltaAuto != 0) out.push_back("delta AUTO");
  else put(out, "(a,f6.3,a)", {"delta ", m.CfDelta, m.CfDeltaFraction == 1 ? " fraction" : " absolute"});
  put(out, "(a,f5.3)", {"weakratio ", m.CfWeakRatio});
  put(out, "(a,f7.3)", {"Biso ", m.CfBiso});
  if (m.CfSeedAuto != 0) out.push_back("randomseed AUTO");
  else put(out, "(a,i8)", {"randomseed ", m.CfSeed});
  const char* search[] = {"no", "shift", "average"};
  // The clamp keeps the table index valid; a setting below 1 is written as "no", one above 3 as
  // "average".
  const int s = std::clamp(m.CfSearchSymmetry, 1, 3);
  out.push_back(std::string("searchsymmetry ") + search[s - 1]);
  out.push_back("# End of keywords for charge flipping");
}

// U of atom i in the cif convention: the stored beta divided by 2 pi^2 a*_i a*_j of the first
// part. An isotropic B is first spread into beta as an isotropic-to-anisotropic switch does
// (beta_ij = B g_ij, halved off the diagonal), so it is not mistaken for beta11.
void uofatom(int i, float* u) {
  const int kp = metrics.KPhase;
  float beta[6];
  if (cm4.AdpType(i) == 1) {
    // An isotropic atom has its single value in the first place of Beta, so the other five are not
    // read.
    for (int k = 1; k <= 6; ++k)
      beta[k - 1] = cm4.Beta(1, i) * metrics.SinThLCoef(k, 1, kp) * (k <= 3 ? 1.f : 0.5f);
  } else {
    for (int k = 1; k <= 6; ++k) beta[k - 1] = cm4.Beta(k, i);
  }
  for (int k = 1; k <= 6; ++k) {
    const float f = metrics.UToBetaFactor(k, 1, kp);
    // A zero factor gives U = 0 instead of a division by zero.
    u[k - 1] = f != 0.f ? beta[k - 1] / f : 0.f;
  }
}

// Bounds the loops by the atom list as well as by MemMaxAtoms, so the selection flags are not
// asked for a higher atom number.
int lastatom() { return std::min(cm4.NAtInd, MemMaxAtoms); }

void priorsection(Lines& out) {
  const Memexportcmn& m = memexportcmn;
  iom40(0, 0);
  // Cleared so that an error left by the call above does not count against the export.
  units.ErrFlag = 0;
  out.push_back("");
  out.push_back("# Prior-specific keywords");
  out.push_back("outputprior " + usedtext(m.PriorOutputFile));
  out.push_back("prioratoms");
  for (int i = 1; i <= lastatom(); ++i) {
    if (!m.PriorAtom(i)) continue;
    float u[6];
    uofatom(i, u);
    const int t = cm4.AtType(i);
    // A type number outside the formula gives two blanks, which keeps the following columns in
    // place.
    const std::string symbol =
        t >= 1 && t <= atomy.NAtFormula ? atomy.AtTypeName(t, metrics.KPhase) : std::string("  ");
    put(out, "(a8,a2,2x,4f10.6,2x,6f10.6)",
        {tofield(cm4.Atom(i), 8), tofield(symbol, 2), cm4.Ai(i), cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i),
         recarr(u, 6)});
  }
  out.push_back("endprioratoms");
  out.push_back("# End of Prior-specific keywords");
}

void kelvsection(Lines& out) {
  const Memexportcmn& m = memexportcmn;
  out.push_back("");
  out.push_back("# Kelv-specific keywords");
  out.push_back("inputfile " + usedtext(m.KelvDensityFile));
  out.push_back("outputbase " + usedtext(m.KelvOutputBase));
  if (m.KelvWriteM40 != 0) {
    out.push_back("writem40 " + usedtext(m.KelvM40File));
    put(out, "(a,i4)", {"numberofatoms", m.KelvNumberOfAtoms});
    std::string line = "composition";
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      const std::string add = " " + usedtext(atomy.AtTypeName(t, metrics.KPhase));
      // The line stops at 80 characters, and symbols that do not fit are dropped whole. The
      // keyword takes 11, so 23 two-letter symbols with their blanks still fit: 11 + 23*3 = 80.
      if (line.size() + add.size() > 80) break;
      line += add;
    }
    out.push_back(line);
  }
  // Maxima 2 lists the selected atoms with their positions and a tolerance, 1 asks for all maxima,
  // and another value writes no maxima line.
  if (m.KelvMaxima == 2) {
    out.push_back("maxima atoms");
    out.push_back("kelvatoms");
    for (int i = 1; i <= lastatom(); ++i)
      if (m.KelvAtom(i))
        put(out, "(a8,2x,3f10.6)", {tofield(cm4.Atom(i), 8), cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)});
    out.push_back("endkelvatoms");
    out.push_back(m.KelvPosition == 2 ? "position relative" : "position absolute");
    put(out, "(a,f6.3)", {"tolerance ", m.KelvTolerance});
  } else if (m.KelvMaxima == 1) {
    out.push_back("maxima all");
  }
  out.push_back(m.KelvFullCell != 0 ? "fullcell yes" : "fullcell no");
  if (m.KelvScale == 2) out.push_back("scale fractional");
  else if (m.KelvMaxima == 1) out.push_back("scale angstrom");
  put(out, "(a,f9.4)", {"plimit ", m.KelvPLimit});
  if (m.KelvCenterOfCharge != 0) {
    out.push_back("centerofcharge yes");
    put(out, "(a,f9.4)", {"chlimit ", m.KelvChLimit});
    put(out, "(a,f9.4,a)", {"chlimlist ", m.KelvChLimList, m.KelvChLimAbsolute != 0 ? " absolute" : " relative"});
  } else if (m.KelvMaxima == 1) {
    out.push_back("centerofcharge no");
  }
  // Only modulated structures have this part: either a border and a range per internal dimension,
  // or the projection, which needs neither.
  if (modul.NDimI > 0) {
    if (m.KelvProjection == 0) {
      put(out, "(a,f7.4)", {"addborder ", m.KelvAddBorder});
      out.push_back("tlist");
      for (int j = 1; j <= modul.NDimI; ++j)
        put(out, "(3f6.2)", {m.KelvTStart(j), m.KelvTEnd(j), m.KelvTStep(j)});
      out.push_back("endtlist");
    } else {
      out.push_back("projection yes");
    }
  }
  out.push_back("# End of Kelv-specific keywords");
}

}  // namespace

// Collects the whole text in memory and writes it in one step at the end, so a failure in the
// reflection block leaves no half-finished file. The general part comes first, and each program
// section depends on its own switch.
void writememfile() {
  const Memexportcmn& m = memexportcmn;
  const int nd = modul.NDim, kp = metrics.KPhase;
  Lines out;
  out.push_back("title " + usedtext(m.MemTitle));
  const char* perform[] = {"perform CF", "perform MEM", "perform CF+MEM"};
  // The clamp keeps the index inside the table: 0 is written as CF, 4 as CF+MEM.
  out.push_back(perform[std::clamp(m.MemPerform, 1, 3) - 1]);
  out.push_back("outputfile " + usedtext(m.MemOutputFile));
  out.push_back("outputformat vorn");
  put(out, "(a,i3)", {"dimension", nd});
  // The repeat count is built into the format: four dimensions give ('voxel ',4i4).
  put(out, "('voxel '," + std::to_string(nd) + "i4)", {recarr(m.MemVoxel.data(), nd)});
  // recarr receives the address of the first value and a count, so the six cell parameters must
  // lie one after another in CellDir; the vectors below rely on the same layout.
  put(out, "(a,3f10.4,3f8.2)", {"cell ", recarr(&metrics.CellDir(1, 1, kp), 6)});
  if (nd > 3) {
    out.push_back("qvectors");
    for (int j = 1; j <= modul.NDimI; ++j) put(out, "(3f14.9)", {recarr(&modul.QVec(1, j, 1, kp), 3)});
    out.push_back("endqvectors");
  }
  out.push_back("spacegroup " + tofield(symm.GroupSymbol, GroupSymbolLen));
  const bool centro = symm.ICentro == 1;
  out.push_back(centro ? "centro yes" : "centro no");
  out.push_back("centers");
  for (int k = 1; k <= symm.NLattVec; ++k) put(out, "(6f14.10)", {recarr(&symm.CentrVec(1, k, 1, kp), nd)});
  out.push_back("endcenters");
  out.push_back("symmetry");
  operatorlines(out, 1.f);
  // The operator list leaves out the inversion partners, so a centrosymmetric group needs the
  // second run: 4 stored operators give 8 lines.
  if (centro) operatorlines(out, -1.f);
  out.push_back("endsymmetry");
  if (m.MemUseMem != 0) memsection(out);
  if (m.MemUseCf != 0) cfsection(out);
  if (m.MemUsePrior != 0) priorsection(out);
  if (m.MemUseKelv != 0) kelvsection(out);
  if (m.MemUseRefl != 0) {
    out.push_back("");
    // Cleared first, so that the test after the call sees only errors of the reflection export.
    units.ErrFlag = 0;
    exportrefl2mem(out);
    // A damaged reflection file: its Error is shown and no input file is written.
    if (units.ErrFlag != 0) return;
  }
  const std::string name = usedtext(m.MemInputFile);
  if (!writelinesfile(name, out)) {
    fechybne(-1.f, -1.f, "The file \"" + name + "\" cannot be written.", "", 0, 2);
    // Besides the message, the flag tells the caller that no file was written.
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
