#include "exchange/shelxriding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "crystal/atoms/atsym.h"
#include "crystal/metrics/refmaketrmat.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

std::string name(int i) { return std::string(usedpart(cm4.Atom(i))); }

std::string element(int i) {
  const int t = cm4.AtType(i);
  if (t < 1 || t > MaxAtType) return "";
  return std::string(usedpart(atomy.AtTypeName(t, metrics.KPhase)));
}

float distance(const float* p, const float* q) {
  const float* g = &metrics.MetricDir(1, 1, 1, metrics.KPhase);
  float u[3];
  for (int l = 0; l < 3; ++l) u[l] = q[l] - p[l];
  float s = 0.f;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) s += u[a] * g[3 * b + a] * u[b];
  return std::sqrt(std::max(0.f, s));
}

float distance(int i, int j) { return distance(&cm4.AtX(1, i), &cm4.AtX(1, j)); }

// Covalent radii (A) of the elements that carry riding hydrogens and of their usual neighbours.
float radius(int i) {
  static const struct {
    const char* el;
    float r;
  } table[] = {{"B", 0.84f},  {"C", 0.76f},  {"N", 0.71f},  {"O", 0.66f}, {"F", 0.57f},
               {"Si", 1.11f}, {"P", 1.07f},  {"S", 1.05f},  {"Cl", 1.02f}, {"Se", 1.20f},
               {"Br", 1.20f}, {"I", 1.39f}};
  const std::string el = element(i);
  for (const auto& e : table)
    if (eqigcase(el, e.el)) return e.r;
  return 1.40f;
}

// An atom or its image: the atom, its place and its name with the symmetry part.
struct Site {
  int atom = 0;
  float x[3] = {0.f, 0.f, 0.f};
  std::string name;
};

Site site(int i) {
  Site a;
  a.atom = i;
  for (int l = 0; l < 3; ++l) a.x[l] = cm4.AtX(l + 1, i);
  a.name = name(i);
  return a;
}

// The images of the atoms other than hydrogens bonded to the site c (of atom i's element),
// nearest first; the site at except is left out. Images through every operator, centring
// and the lattice translations next to c, by the same covalent rule.
std::vector<Site> bonded(const Site& c, int nat, const float* except) {
  std::vector<std::pair<float, Site>> found;
  const int nsym = symm.NSymm > 0 ? symm.NSymm : 1, ncentre = std::max(1, symm.NLattVec);
  for (int j = 1; j <= nat; ++j) {
    if (ishydrogentype(cm4.AtType(j))) continue;
    for (int op = nsym * (symm.ICentro == 1 ? -1 : 1); op <= nsym; ++op) {
      if (op == 0) continue;
      for (int ce = 1; ce <= ncentre; ++ce) {
        std::string code = "s" + std::to_string(op) + (ce > 1 ? "c" + std::to_string(ce) : "");
        float x[3], dx4[3], tz[3];
        int ia = 0, isym = 0, err = 0;
        atsym(name(j) + "#" + code, ia, x, dx4, tz, isym, err);
        if (err != 0 || ia != j) continue;
        int t0[3];
        for (int l = 0; l < 3; ++l) t0[l] = static_cast<int>(std::lround(c.x[l] - x[l]));
        for (int t = 0; t < 27; ++t) {
          const int sh[3] = {t0[0] + t % 3 - 1, t0[1] + t / 3 % 3 - 1, t0[2] + t / 9 - 1};
          Site a;
          a.atom = j;
          for (int l = 0; l < 3; ++l) a.x[l] = x[l] + static_cast<float>(sh[l]);
          const float d = distance(c.x, a.x);
          if (d <= 0.1f || d >= radius(c.atom) + radius(j) + 0.35f) continue;
          if (except != nullptr && distance(except, a.x) < 0.1f) continue;
          a.name = name(j);
          const bool shifted = sh[0] != 0 || sh[1] != 0 || sh[2] != 0;
          if (op != 1 || ce != 1 || shifted) a.name += "#" + code;
          if (shifted)
            a.name += "t" + std::to_string(sh[0]) + "," + std::to_string(sh[1]) + "," + std::to_string(sh[2]);
          found.emplace_back(d, a);
        }
      }
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::vector<Site> sites;
  for (const auto& f : found) sites.push_back(f.second);
  return sites;
}

// The torsion (deg) of hydrogen h about the bond from neighbour xn to the centre x0 with the
// anchor a, in the frame in which the placement of a group turns its first hydrogen.
float torsion(const float* x0, const float* xn, const float* a, int h) {
  float u[3], w[3], dx[3], tm[9], tmi[9];
  for (int l = 0; l < 3; ++l) {
    u[l] = x0[l] - xn[l];
    w[l] = a[l] - xn[l];
    dx[l] = cm4.AtX(l + 1, h) - x0[l];
  }
  refmaketrmat(u, w, 3, 1, tm, tmi);
  float local[3] = {0.f, 0.f, 0.f};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) local[i] += tm[3 * k + i] * dx[k];
  return static_cast<float>(std::atan2(local[1], local[0]) * 180. / 3.14159265358979);
}

// The sign of (h - x0) . ((a - x0) x (b - x0)), fractional components.
float side(const float* x0, const float* a, const float* b, int h) {
  float u[3], v[3], d[3];
  for (int l = 0; l < 3; ++l) {
    u[l] = a[l] - x0[l];
    v[l] = b[l] - x0[l];
    d[l] = cm4.AtX(l + 1, h) - x0[l];
  }
  const float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return d[0] * c[0] + d[1] * c[1] + d[2] * c[2];
}

std::string fixed(float v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

// The mean distance of the group's hydrogens from their parent as the file places them.
float filedistance(const AfixGroup& g) {
  float s = 0.f;
  for (int h : g.hydrogens) s += distance(g.parent, h);
  return s / static_cast<float>(g.hydrogens.size());
}

// One hydro line for the hydrogens hs of group g, empty when the neighbours do not fit.
std::string hydroline(const AfixGroup& g, const std::vector<int>& hs, int nat) {
  const int x0 = g.parent;
  const Site centre = site(x0);
  const std::vector<Site> nb = bonded(centre, nat, nullptr);
  const int nh = static_cast<int>(hs.size());
  const float d = g.d > 0.f ? g.d : filedistance(g);
  std::string kind;
  std::vector<std::string> words;
  auto all = [&]() {
    for (const Site& j : nb) words.push_back(j.name);
  };
  auto anchored = [&](int expected) {
    // One neighbour; the anchor is the neighbour's own nearest other neighbour, the torsion
    // that of the file's first hydrogen. A rotating group has no anchor: its turn is refined.
    if (static_cast<int>(nb.size()) != 1 || nh != expected) return false;
    const std::vector<Site> second = bonded(nb[0], nat, centre.x);
    words.push_back(nb[0].name);
    if (second.empty() || afixrotating(g.m, g.n)) return true;
    words.push_back(fixed(torsion(centre.x, nb[0].x, second[0].x, hs[0]), 2));
    words.push_back(second[0].name);
    return true;
  };
  bool ok = false;
  switch (g.m) {
    case 1: kind = "tetrahed"; ok = nb.size() == 3 && nh == 1; if (ok) all(); break;
    case 2:
      kind = "tetrahed";
      ok = nb.size() == 2 && nh == 2;
      if (ok) {
        // The placement puts its first hydrogen on the side of the cross product of the bonds
        // to the neighbours: their order keeps the file's first hydrogen where it is.
        const bool swap = side(centre.x, nb[0].x, nb[1].x, hs[0]) < 0.f;
        words.push_back(nb[swap ? 1 : 0].name);
        words.push_back(nb[swap ? 0 : 1].name);
      }
      break;
    case 3: case 12: case 13: kind = "tetrahed"; ok = anchored(3); break;
    case 4: kind = "triang"; ok = nb.size() == 2 && nh == 1; if (ok) all(); break;
    case 8: case 14:
      // A single hydrogen on one bond: the placement turns it from where it is.
      kind = "tetrahed"; ok = nb.size() == 1 && nh == 1; if (ok) all(); break;
    case 9: kind = "triang"; ok = anchored(2); break;
    case 15: kind = "apical"; ok = nb.size() >= 2 && nb.size() <= 6 && nh == 1; if (ok) all(); break;
    case 16:
      // Linear on one neighbour: the one hydrogen opposite it.
      kind = "triang"; ok = nb.size() == 1 && nh == 1; if (ok) all(); break;
    default: break;
  }
  if (!ok) return "";
  // Every word but a torsion names a neighbour.
  int nn = 0;
  for (const std::string& w : words) nn += std::isalpha(static_cast<unsigned char>(w[0])) ? 1 : 0;
  std::string line = "keep hydro " + kind + " " + name(x0) + " " + std::to_string(nn);
  if (kind != "apical") line += " " + std::to_string(nh);
  for (const std::string& w : words) line += " " + w;
  line += " " + fixed(d, 4);
  for (int h : hs) line += " " + name(h);
  return line;
}


// The name SHELXL gives hydrogen k of nh on atom i: H, the label of i without its element
// letters, then A, B, ... when there is more than one; a residue suffix stays at the end.
std::string hydrogenname(int i, int k, int nh) {
  std::string label = name(i), suffix;
  const std::size_t u = label.find('_');
  if (u != std::string::npos) {
    suffix = label.substr(u);
    label.resize(u);
  }
  const std::string el = element(i);
  if (label.size() > el.size() && eqigcase(label.substr(0, el.size()), el)) label.erase(0, el.size());
  std::string h = "H" + label + (nh > 1 ? std::string(1, static_cast<char>('A' + k)) : "") + suffix;
  h = h.substr(0, 8);
  uprat(h);
  return h;
}

// The places xh of the hydrogens of code m on atom i at distance d; their count, 0 when the
// neighbours do not fit.
int hfixplaces(int m, int i, int nat, float d, float* xh) {
  const Site c = site(i);
  const std::vector<Site> nb = bonded(c, nat, nullptr);
  const int nn = static_cast<int>(nb.size());
  float p[7][3];
  for (int l = 0; l < 3; ++l) p[0][l] = c.x[l];
  for (int k = 0; k < std::min(nn, 6); ++k)
    for (int l = 0; l < 3; ++l) p[1 + k][l] = nb[k].x[l];
  switch (m) {
    case 1: return nn == 3 && em40newhplace(2, p, 3, 1, d, 0.f, 1, xh) ? 1 : 0;
    case 2:
      // A on the side of the bond to the second neighbour crossed with that to the first.
      if (nn != 2 || !em40newhplace(3, p, 2, 2, d, 0.f, 1, xh)) return 0;
      for (int l = 0; l < 3; ++l) std::swap(xh[l], xh[3 + l]);
      return 2;
    case 4: return nn == 2 && em40newhplace(2, p, 2, 1, d, 0.f, 1, xh) ? 1 : 0;
    case 15: return nn >= 2 && nn <= 6 && em40newhplace(2, p, nn, 1, d, 0.f, 1, xh) ? 1 : 0;
    case 16: return nn == 1 && em40newhplace(2, p, 1, 1, d, 0.f, 1, xh) ? 1 : 0;
    default: break;
  }
  // One bond: the anchor is the neighbour's nearest other neighbour; a methyl or hydroxyl
  // staggered to it, =CH2 in its plane, the second methyl of a disordered pair turned 60 deg.
  if (nn != 1) return 0;
  const std::vector<Site> second = bonded(nb[0], nat, c.x);
  if (second.empty()) return 0;
  for (int l = 0; l < 3; ++l) p[2][l] = second[0].x[l];
  const int nh = m == 9 ? 2 : 3;
  if (!em40newhplace(1, p, 1, nh, d, m == 9 ? 0.f : 180.f, 1, xh)) return 0;
  if (m == 12 && !em40newhplace(1, p, 1, 3, d, 0.f, 1, xh + 9)) return 0;
  return m == 8 || m == 14 ? 1 : m == 12 ? 6 : nh;
}

}  // namespace

bool afixhydrogencode(int m) {
  static const int codes[] = {1, 2, 3, 4, 8, 9, 12, 13, 14, 15, 16};
  return std::find(std::begin(codes), std::end(codes), m) != std::end(codes);
}

bool afixrotating(int m, int n) { return (n == 7 || n == 8) && (m == 3 || m == 8 || m == 13 || m == 14); }

bool ishydrogentype(int t) {
  if (t < 1 || t > MaxAtType) return false;
  const std::string s(usedpart(atomy.AtTypeName(t, metrics.KPhase)));
  return eqigcase(s, "H") || eqigcase(s, "D");
}

float afixdefaultdistance(int m, const std::string& el, float tempc) {
  const bool n = eqigcase(el, "N"), b = eqigcase(el, "B"), s = eqigcase(el, "S");
  float d = 0.96f;
  switch (m) {
    case 1: d = n ? 0.91f : 0.98f; break;
    case 2: d = n ? 0.90f : 0.97f; break;
    case 3: case 12: case 13: d = n ? 0.89f : 0.96f; break;
    case 4: case 9: d = n ? 0.86f : 0.93f; break;
    case 8: case 14: d = s ? 1.20f : 0.82f; break;
    case 15: d = b ? 1.10f : 1.10f; break;
    case 16: d = 0.93f; break;
    default: break;
  }
  if (tempc < -70.f) d += 0.02f;
  else if (tempc < -20.f) d += 0.01f;
  return d;
}

std::vector<std::string> shelxkeepcommands(const std::vector<AfixGroup>& groups, const std::vector<RidingU>& ridingu,
                                           int nat, float tempc, std::vector<std::string>& unkept, int& nriding) {
  std::vector<std::string> lines;
  nriding = 0;
  for (const AfixGroup& g0 : groups) {
    if (g0.hydrogens.empty()) {
      unkept.push_back("afix");
      continue;
    }
    AfixGroup g = g0;
    if (g.d <= 0.f && g.n != 4 && g.n != 8) g.d = afixdefaultdistance(g.m, element(g.parent), tempc);
    // A disordered methyl: two sets of three.
    std::vector<std::vector<int>> sets;
    if (g.m == 12 && g.hydrogens.size() == 6)
      sets = {{g.hydrogens.begin(), g.hydrogens.begin() + 3}, {g.hydrogens.begin() + 3, g.hydrogens.end()}};
    else
      sets = {g.hydrogens};
    for (const std::vector<int>& hs : sets) {
      const std::string line = hydroline(g, hs, nat);
      if (line.empty()) {
        unkept.push_back("afix " + std::to_string(10 * g.m + g.n) + " on " + name(g.parent));
        continue;
      }
      lines.push_back(line);
      nriding += static_cast<int>(hs.size());
    }
  }
  // Riding U by reference atom and factor, in the order of the file.
  for (std::size_t a = 0; a < ridingu.size();) {
    std::size_t b = a;
    std::string line = "keep ADP riding " + name(ridingu[a].reference) + " " + fixed(ridingu[a].k, 4);
    while (b < ridingu.size() && b - a < 40 && ridingu[b].reference == ridingu[a].reference &&
           ridingu[b].k == ridingu[a].k) {
      line += " " + name(ridingu[b].atom);
      ++b;
    }
    lines.push_back(line);
    a = b;
  }
  return lines;
}

namespace {

// Whether an atom of the model's first nat, or a hydrogen made before, has this name.
bool nametaken(const std::string& n, int nat, const std::vector<NewHydrogen>& made) {
  for (int j = 1; j <= nat; ++j)
    if (eqigcase(name(j), n)) return true;
  return std::any_of(made.begin(), made.end(), [&](const NewHydrogen& h) { return eqigcase(h.name, n); });
}

}  // namespace

std::vector<NewHydrogen> hfixhydrogens(const std::vector<HfixRecord>& records, int nat, float tempc,
                                       std::vector<AfixGroup>& groups, std::vector<std::string>& unkept) {
  std::vector<NewHydrogen> made;
  for (const HfixRecord& rec : records) {
    const std::string code = "hfix " + std::to_string(10 * rec.m + rec.n);
    if (!afixhydrogencode(rec.m)) {
      unkept.push_back(code);
      continue;
    }
    // SHELXL's U: 1.5 Ueq on methyl and hydroxyl, 1.2 on the others.
    const bool methyl = rec.m == 3 || rec.m == 12 || rec.m == 13 || rec.m == 8 || rec.m == 14;
    const float u = rec.u != 0.f ? rec.u : methyl ? -1.5f : -1.2f;
    for (int i : rec.atoms) {
      AfixGroup g;
      g.m = rec.m;
      g.n = rec.n;
      g.parent = i;
      g.d = rec.d > 0.f ? rec.d : afixdefaultdistance(rec.m, element(i), tempc);
      float xh[18];
      // An atom that already carries a riding group keeps it; names already taken make none.
      const bool riding =
          std::any_of(groups.begin(), groups.end(), [i](const AfixGroup& o) { return o.parent == i; });
      const int nh = riding ? 0 : hfixplaces(rec.m, i, nat, g.d, xh);
      bool free = nh > 0;
      for (int k = 0; k < nh && free; ++k) free = !nametaken(hydrogenname(i, k, nh), nat, made);
      if (!free) {
        unkept.push_back(code + " on " + name(i));
        continue;
      }
      for (int k = 0; k < nh; ++k) {
        NewHydrogen h;
        h.name = hydrogenname(i, k, nh);
        h.parent = i;
        std::copy(xh + 3 * k, xh + 3 * k + 3, h.x);
        h.u = u;
        h.share = nh == 6 ? 0.5f : 1.f;
        made.push_back(h);
        g.hydrogens.push_back(nat + static_cast<int>(made.size()));
      }
      groups.push_back(g);
    }
  }
  return made;
}

}  // namespace vorn
