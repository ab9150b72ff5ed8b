/*
 * Reads the whole list file into memory, works through its torsion and plane commands in order and
 * ends with the dihedral angles between the fitted planes. disttorplpass drives this: parseplane
 * turns one command into atom strings and may move the line index over continuation lines,
 * distbestplane fills one slot of normals and variances, and dihedraltable combines the slots in
 * pairs. A command that fails does not stop the ones after it.
 */
#include "dist/disttorpl.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

std::vector<std::string> wordsof(const std::string& line) {
  std::vector<std::string> out;
  int k = 0;
  std::string w;
  for (;;) {
    kus(line, k, w);
    if (idel(w) == 0) break;
    out.emplace_back(usedpart(w));
  }
  return out;
}

// The character test refuses an atom name such as c1 at once, which lets parseplane tell the
// counted form from the free one.
bool integerword(const std::string& w, int& v) {
  if (w.empty() || w.find_first_not_of("+-0123456789") != std::string::npos) return false;
  int k = 0, ich = 0;
  sttoint(w, k, &v, 1, false, ich);
  return ich == 0;
}

// g = G* n with the reciprocal metric of part isw of the current phase.
void reciprocalmetric(const float* n, float* g, int isw) {
  for (int r = 1; r <= 3; ++r) {
    g[r - 1] = 0.f;
    for (int c = 1; c <= 3; ++c) g[r - 1] += metrics.MetricRec(r, c, isw, metrics.KPhase) * n[c - 1];
  }
}

}  // namespace

void distcommandfailure(const std::string& command, const std::string& message) {
  fechybne(-1.f, -1.f, usedpart(command), message, 0, 2);
  listingcopylines(usedpart(command), message);
}

PlaneCommand parseplane(const std::vector<std::string>& lines, std::size_t& at) {
  PlaneCommand p;
  std::vector<std::string> w = wordsof(lines[at]);
  int n1 = 0, n = 0;
  if (w.size() >= 3 && integerword(w[1], n1) && integerword(w[2], n)) {
    // Counted form: after "plane 3 4" the next lines supply four atoms, the first three defining
    // the plane. Whole lines are consumed, and surplus words on the last one are dropped.
    while (static_cast<int>(p.Atoms.size()) < n && at + 1 < lines.size())
      for (const std::string& a : wordsof(lines[++at]))
        if (static_cast<int>(p.Atoms.size()) < n) p.Atoms.push_back(a);
    p.N1 = n1;
    if (n1 < 3) {
      p.Message = "number of atoms defining plane than 3";
      return p;
    }
  } else {
    int sep = -1;
    std::size_t k = 1;
    // Free form: in "plane a b c | d" the bar sets N1 to 3 and d is an additional atom. Without a
    // bar every atom defines the plane, and a second bar overrides the first. An ampersand drops
    // the rest of its line and continues at word 0 of the next, where no command word is expected.
    for (;;) {
      if (k >= w.size()) break;
      const std::string& a = w[k++];
      if (a == "|") {
        sep = static_cast<int>(p.Atoms.size());
      } else if (a == "&") {
        if (at + 1 >= lines.size()) break;
        w = wordsof(lines[++at]);
        k = 0;
      } else if (p.Atoms.size() < 500) {
        p.Atoms.push_back(a);
      }
    }
    p.N1 = sep < 0 ? static_cast<int>(p.Atoms.size()) : sep;
    // The fit needs three atoms that define the plane, as the earlier form demands.
    if (p.N1 < 3) {
      p.Message = "number of atoms defining plane than 3";
      return p;
    }
  }
  for (std::size_t i = 0; i < p.Atoms.size(); ++i) {
    std::string& a = p.Atoms[i];
    // The lines arrive in lower case, so the first letter is raised again before atsym looks the
    // atom up.
    if (!a.empty()) a[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
    int ia = 0, isym = 0, ierr = 0;
    float x[3], dx4[3], tz[3];
    atsym(a, ia, x, dx4, tz, isym, ierr);
    if (ierr == 1) {
      p.Message = "string contains non-numerical character";
    } else if (ierr == 3) {
      p.Message = "atom " + a + " has incorrect symmetry part";
    } else if (ierr != 0 || ia < 1) {
      p.Message = "atom " + a + " doesn't exist";
    } else {
      const int part = cm4.AtPart(ia) >= 1 ? cm4.AtPart(ia) : 1;
      // The first atom sets the part; a later one from another part rejects the command, as
      // distbestplane takes a single part number.
      if (i == 0) p.Part = part;
      else if (part != p.Part) p.Message = "atoms belong to different composite parts";
    }
    if (!p.Message.empty()) return p;
  }
  return p;
}

std::vector<std::string> dihedraltable(int np, const float* n, const float* v, int isw) {
  std::vector<std::string> rows;
  const int m = std::min(np, MaxDistPlanes);
  for (int i = 1; i <= m; ++i) {
    std::vector<float> angle(static_cast<std::size_t>(m));
    std::vector<int> su(static_cast<std::size_t>(m));
    const float* ni = n + 4 * (i - 1);
    const float* vi = v + 4 * (i - 1);
    float u[3];
    reciprocalmetric(ni, u, isw);
    for (int j = 1; j <= m; ++j) {
      if (j == i) continue;
      const float* nj = n + 4 * (j - 1);
      const float* vj = v + 4 * (j - 1);
      float w[3];
      reciprocalmetric(nj, w, isw);
      double c = nj[0] * u[0] + nj[1] * u[1] + nj[2] * u[2];
      // Keeps acos in range and 1 - c * c above zero for the division below. Parallel normals
      // therefore give about 0.08 degrees instead of 0.
      if (c >= 1.) c = 0.999999;
      if (c <= -1.) c = -0.999999;
      angle[static_cast<std::size_t>(j - 1)] = static_cast<float>(std::acos(c) * 180. / kPi);
      // A normal without a third component leaves the s.u. undefined; it is given as 0.
      if (std::fabs(u[2]) < 1e-6f || std::fabs(w[2]) < 1e-6f) continue;
      // Unit length ties the third component of each normal to the other two, so it is eliminated,
      // hence the divisions by u[2] and w[2]. The a and b factors are the derivatives of c with
      // respect to the first two components of normals i and j, and dividing by 1 - c * c turns
      // the variance of c into that of the angle.
      const double a1 = w[0] - w[2] * u[0] / u[2], a2 = w[1] - w[2] * u[1] / u[2];
      const double b1 = u[0] - u[2] * w[0] / w[2], b2 = u[1] - u[2] * w[1] / w[2];
      const double var = (b1 * b1 * vj[0] + b2 * b2 * vj[1] + b1 * b2 * vj[2] + a1 * a1 * vi[0] +
                          a2 * a2 * vi[1] + a1 * a2 * vi[2]) / (1. - c * c);
      // In units of the angle's second decimal: 0.0005 radian is about 0.029 degrees and prints as
      // 3.
      su[static_cast<std::size_t>(j - 1)] =
          static_cast<int>(std::lround(100. * std::sqrt(std::fmax(var, 0.)) * 180. / kPi));
    }
    std::string row;
    recwrite("(i5)", {i}, row);
    for (int j = 1; j <= m; ++j) {
      // At most eight pairs go on a line, so with twenty planes each i takes three lines, of 8, 8
      // and 4 pairs.
      if (j == 9 || j == 17) {
        rows.push_back(row);
        row = std::string(6, ' ');
      }
      std::string pair;
      recwrite("(f8.2,'(',i5,')')", {angle[static_cast<std::size_t>(j - 1)], su[static_cast<std::size_t>(j - 1)]}, pair);
      row += pair;
    }
    rows.push_back(row);
  }
  return rows;
}

void disttorplpass(int withsu) {
  if (!unitopened(DistListUnit)) return;
  int nplanes = 0;
  // One slot beyond the table takes the planes that are listed only.
  std::vector<float> normals(4 * (MaxDistPlanes + 1), 0.f), variances(4 * (MaxDistPlanes + 1), 0.f);
  int lastpart = 1;
  newpg(0);
  newln(1);
  unitwriterecord(units.ListingUnit, "");
  unitrewind(DistListUnit);
  std::vector<std::string> raw, lines;
  std::string rec;
  while (unitreadrecord(DistListUnit, rec) == UnitOk) raw.push_back(rec);
  // The lower-case copy is parsed while raw keeps the original spelling for messages; both share
  // the same indices.
  for (std::string l : raw) {
    mala(l);
    lines.push_back(l);
  }
  bool firsttorsion = true;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& l = lines[at];
    const std::size_t f = l.find_first_not_of(' ');
    if (f == std::string::npos || l[f] == '*') continue;
    std::vector<std::string> w = wordsof(l);
    const std::string word = w.empty() ? "" : w[0].substr(0, 8);
    if (word == "end") break;
    const std::string command(usedpart(raw[at]));
    if (word == "torsion") {
      if (firsttorsion) titulekvramecku("Calculation of torsion angles");
      else {
        newln(1);
        unitwriterecord(units.ListingUnit, "");
      }
      firsttorsion = false;
      std::string atoms[4];
      for (int k = 0; k < 4; ++k) {
        atoms[k] = k + 1 < static_cast<int>(w.size()) ? w[k + 1] : "";
        uprat(atoms[k]);
        atoms[k] = tofield(atoms[k], 80);
      }
      disttorsionangle(atoms, command);
      units.ErrFlag = 0;
    } else if (word == "plane") {
      PlaneCommand p = parseplane(lines, at);
      if (!p.Message.empty()) {
        distcommandfailure(command, p.Message);
        continue;
      }
      lastpart = p.Part;
      std::vector<std::string> atoms;
      for (const std::string& a : p.Atoms) atoms.push_back(tofield(a, 80));
      // Planes past the table's twenty are fitted and listed but not kept for the table.
      const int slot = std::min(nplanes, MaxDistPlanes);
      int counted = slot;
      distbestplane(atoms.data(), p.N1, static_cast<int>(atoms.size()), withsu, p.Part, counted,
                    normals.data(), variances.data());
      // A counter that was not raised means no plane was stored, so the next command uses the same
      // slot again. Once twenty planes are held, slot stays at 20, the spare one, and nplanes no
      // longer grows.
      if (counted > slot && nplanes < MaxDistPlanes) ++nplanes;
      units.ErrFlag = 0;
    }
  }
  unitclose(DistListUnit, true);
  if (nplanes < 2) return;
  newpg(0);
  newln(5);
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, "Table of dihedral angles :");
  for (int k = 0; k < 3; ++k) unitwriterecord(units.ListingUnit, "");
  for (const std::string& row : dihedraltable(nplanes, normals.data(), variances.data(), lastpart)) {
    newln(1);
    unitwriterecord(units.ListingUnit, row);
  }
}

}  // namespace vorn
