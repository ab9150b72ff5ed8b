/*
 * Runs one Newton search per call and either shows the result or stores it. Both public searches
 * share one body, which starts at the given point or at the middle of the given line. Stored
 * points pass through a test for duplicates and for the size of the list. The list and its warning
 * flag live on between calls, so cpemptylist has to run before a new series of searches.
 */
#include "contour/topology/cpsearchfrompoint.h"

#include <cmath>
#include <string>

#include "contour/contour.h"
#include "contour/topology/cpnewton.h"
#include "contour/topology/topolc.h"
#include "crystal/atoms/koinc.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// Remembers between calls that the full-list message has been shown; cpemptylist resets it.
bool listfullwarned = false;

// A text that ends in blanks is cut after its last non-blank and one blank put before piece.
std::string join(const std::string& text, const std::string& piece) {
  if (!text.empty() && text.back() == ' ') return usedtext(text) + " " + piece;
  return text + piece;
}

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

// Cartesian distance (A) between two fractional points, current phase.
float cartdistance(const float* a, const float* b) {
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  double s = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double c = 0.0;
    for (int j = 1; j <= 3; ++j) c += metrics.OrthoMat(i, j, 1, kp) * (a[j - 1] - b[j - 1]);
    s += c * c;
  }
  return static_cast<float>(std::sqrt(s));
}

// line: null for a start point, else the two end points with their names.
void searchbody(const float* x0, const float* x1, const float* x2, std::string_view name1,
                std::string_view name2, int atoms, int form) {
  std::string header = "Search starting from point";
  // A null x1 marks the start from a point; x0 is null in the other case, so the two must not be
  // mixed up below.
  const bool line = x1 != nullptr;
  if (line) {
    header = atoms == 1 ? "Search for CP along bond " + usedtext(name1).substr(0, 55) + "-" + usedtext(name2)
                        : std::string("Search for CP along the defined line");
  }
  float x[3];
  for (int i = 0; i < 3; ++i) x[i] = line ? x1[i] + 0.5f * (x2[i] - x1[i]) : x0[i];
  float rho = 0.f, lapl = 0.f, gnorm = 0.f, eig[3] = {0.f, 0.f, 0.f};
  int rank = 0, sig = 0, ierr = 0;
  cpnewton(x, rho, lapl, gnorm, eig, rank, sig, ierr);
  // Failed searches end without a message. Written as a negated comparison, the test also turns
  // away a density that is not a number.
  if (ierr != 0 || !(rho > topolc.RhoMinCP)) return;
  // Rank 3 with signature -1 gives "(3,-1)", with 1 gives "(3, 1)"; the listing searches for
  // exactly these six characters.
  const std::string type = formatted("('(',i1,',',i2,')')", {rank, sig}).substr(0, 6);
  // Eigenvalues come in ascending order, so for -6, -4 and 10 the result is 0.5. A zero second
  // eigenvalue gives 0 instead of a division by zero.
  const float ellip = eig[1] != 0.f ? eig[0] / eig[1] - 1.f : 0.f;
  if (form == 1) {
    cpaddpoint(x, rho, gnorm, eig, type);
    return;
  }
  float d1 = 0.f, d2 = 0.f, d12 = 0.f;
  // The end points exist for a line only, so the distances stay zero for a start point. For a
  // line, 0.71 and 0.84 with 1.54 between the ends make a sum of 1.55, an excess of 0.01; a point
  // on the straight line between them has none.
  if (line) {
    d1 = cartdistance(x, x1);
    d2 = cartdistance(x, x2);
    d12 = cartdistance(x1, x2);
  }
  const std::string n1 = atoms == 1 ? usedtext(name1).substr(0, 53) : std::string("1st point");
  const std::string n2 = atoms == 1 ? usedtext(name2) : std::string("2nd point");
  std::string l[5];
  l[0] = join("Critical point of type " + type + " found at ", formatted("(3f8.4)", {recarr(x, 3)}));
  l[1] = join(join("Displaced ", formatted("(f6.4)", {d1})) + " from ", n1) + " and";
  l[1] = join(join(l[1] + " ", formatted("(f6.4)", {d2})) + " from ", n2);
  l[2] = join(join(join(join("Making sum ", formatted("(f6.4)", {d1 + d2})) + " which exceeds ",
                        atoms == 1 ? "bond distance" : "distance between points") + " ",
                   formatted("(f6.4)", {d12})) + " by ",
              formatted("(f6.4)", {d1 + d2 - d12}));
  l[3] = join(join(join("Local density ", formatted("(f7.2)", {rho})) + " Laplacian ",
                        formatted("(f7.2)", {lapl})) + " Ellipticity ",
              formatted("(f7.2)", {ellip}));
  l[4] = join("Eigenvalues of Hessian matrix ", formatted("(3f7.2)", {recarr(eig, 3)}));
  infow.NInfo = 5;
  for (int i = 1; i <= 5; ++i) infow.TextInfo(i) = l[i - 1];
  feinfoout(-1.f, -1.f, header);
}

}  // namespace

void cpemptylist() {
  topolc.NCP = 0;
  listfullwarned = false;
}

bool cpaddpoint(const float* x, float rho, float grad, const float* eig, std::string_view type) {
  // Comes before the size test, so a repeated point does not set off the warning when the list is
  // full.
  if (pointalreadypresent(x, &topolc.XCP(1, 1), topolc.NCP, 0.05f, 1)) return false;
  if (topolc.NCP >= MaxCP) {
    if (!listfullwarned)
      fechybne(-1.f, -1.f, "more than " + std::to_string(MaxCP) + " critical points found",
               "the further points are not listed", 0, 3);
    listfullwarned = true;
    // The caller gets false both for a duplicate and for a full list, and cannot tell them apart.
    return false;
  }
  const int n = ++topolc.NCP;
  for (int i = 1; i <= 3; ++i) {
    topolc.XCP(i, n) = x[i - 1];
    topolc.EigCP(i, n) = eig[i - 1];
  }
  topolc.RhoCP(n) = rho;
  topolc.GradCP(n) = grad;
  // Padded to six characters, the width of the keys with which the listing is sorted by type.
  topolc.TypeCP(n) = tofield(type, 6);
  return true;
}

void cpsearchfrompoint(const float* x, int form) { searchbody(x, nullptr, nullptr, "", "", 0, form); }

void cpsearchalongline(const float* x1, const float* x2, std::string_view name1,
                       std::string_view name2, int atoms, int form) {
  searchbody(nullptr, x1, x2, name1, name2, atoms, form);
}

}  // namespace vorn
