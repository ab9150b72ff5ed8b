/*
 * Reads one linear equation between parameters into the store `equation`: a dependent parameter
 * equal to a sum of coefficient times parameter, plus a constant. vazba normalises the text and
 * lets parse fill the entry after the last one, counting it only on success. parse cuts the right
 * side into terms with termend and each term into factors; paramcode recognises parameters, and
 * names it does not know are tried as modulation vector components by refsmbconst.
 */
#include "refine/commands/vazba.h"

#include <cctype>

#include "crystal/model/comp.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "refine/commands/equation.h"
#include "refine/commands/ktera.h"

namespace vorn {

// In stop mode collects characters up to the first one in set and returns its 1-based place there,
// with k left on it, or 0 at the end of the text. Otherwise collects characters of set, the later
// ones only from place restart on, and returns 0. With "+-.0123456789" and restart 3, "-0.5+1"
// gives "-0.5", because a sign is allowed only in front.
int kusz(std::string_view text, int& k, std::string& word, std::string_view set, bool stopmode,
         int restart, int wordlen) {
  const int n = static_cast<int>(text.size());
  std::string w;
  int which = 0;
  while (k < n) {
    const char c = text[static_cast<std::size_t>(k)];
    if (stopmode) {
      const std::size_t at = set.find(c);
      if (at != std::string_view::npos) {
        which = static_cast<int>(at) + 1;
        break;
      }
    } else {
      const std::string_view allowed = w.empty() ? set : set.substr(static_cast<std::size_t>(restart - 1));
      if (allowed.find(c) == std::string_view::npos) break;
    }
    w.push_back(c);
    ++k;
  }
  word = wordlen > 0 ? tofield(w, wordlen) : w;
  return which;
}

// The digits after "cq" are component, vector and composite part, with 1 for those left out:
// "cq12" is component 1 of vector 2 in part 1. err is set first and cleared at the end, so each
// early return reports failure.
float refsmbconst(std::string_view name, int& err) {
  err = 1;
  std::string n(usedpart(name));
  mala(n);
  if (n.size() < 3 || n.size() > 5 || n.compare(0, 2, "cq") != 0) return 0.f;
  int idx[3] = {1, 1, 1};
  for (std::size_t a = 2; a < n.size(); ++a) {
    if (!std::isdigit(static_cast<unsigned char>(n[a]))) return 0.f;
    idx[a - 2] = n[a] - '0';
  }
  // The value is taken from phase 1, so the limits must be those of phase 1 too, even while
  // another phase is current.
  const bool current = metrics.KPhase == 1;
  const int nvec = current ? modul.NDimI : modul.NDimPhase(1) - 3;
  const int nparts = current ? comp.NComp : comp.NCompPhase(1);
  if (idx[0] < 1 || idx[0] > 3 || idx[1] < 1 || idx[1] > nvec || idx[2] < 1 || idx[2] > nparts)
    return 0.f;
  err = 0;
  return modul.QVec(idx[0], idx[1], idx[2], 1);
}

namespace {

// A parameter name (cut to 12) as a code: the local code of ktera, or -100 minus the global
// index of kterasc; 0 when it is neither. name takes the spelling of the look-up.
int paramcode(std::string& name) {
  name = tofield(name, 12);
  // Each look-up works on a copy, so that a spelling changed by a failed one is dropped. A local
  // name wins over a global one, and global index 7 becomes -107.
  std::string probe = name;
  const int local = ktera(probe);
  if (local != 0) {
    name = probe;
    return local;
  }
  probe = name;
  const int global = kterasc(probe);
  if (global == 0) return 0;
  name = probe;
  return -100 - global;
}

// The atom name in brackets after position k (on "["): normalised; false without "]".
bool bracketatom(const std::string& t, int& k, std::string& atom) {
  const std::size_t close = t.find(']', static_cast<std::size_t>(k));
  if (close == std::string::npos) return false;
  atom = t.substr(static_cast<std::size_t>(k) + 1, close - static_cast<std::size_t>(k) - 1);
  uprat(atom);
  atom = tofield(atom, 12);
  k = static_cast<int>(close) + 1;
  return true;
}

// End (0-based, exclusive) of the term that starts at k: the next "+" or "-" outside brackets
// that is not the first character and not followed by "[".
int termend(const std::string& t, int k) {
  int depth = 0;
  const int n = static_cast<int>(t.size());
  for (int q = k; q < n; ++q) {
    const char c = t[static_cast<std::size_t>(q)];
    if (c == '[') ++depth;
    else if (c == ']') --depth;
    else if ((c == '+' || c == '-') && depth <= 0 && q > k &&
             (q + 1 >= n || t[static_cast<std::size_t>(q) + 1] != '['))
      return q;
  }
  return n;
}

// One equation into entry n; false on any fault.
bool parse(const std::string& t, int n) {
  Equation& e = equation;
  const int len = static_cast<int>(t.size());
  int k = 0;
  std::string name;
  const int which = kusz(t, k, name, "[=", true, 1);
  if (which == 0 || name.empty()) return false;
  const int dep = paramcode(name);
  if (dep == 0) return false;
  e.EqDep(n) = dep;
  e.EqDepName(n) = name;
  e.EqDepAtom(n) = std::string(12, ' ');
  if (which == 1) {
    std::string atom;
    if (!bracketatom(t, k, atom) || k >= len) return false;
    e.EqDepAtom(n) = atom;
  }
  if (t[static_cast<std::size_t>(k)] != '=') return false;
  ++k;
  e.EqConst(n) = 0.f;
  e.EqOrthoFlag(n) = 0;
  int nterm = 0;
  bool firstterm = true;
  while (k < len) {
    const int end = termend(t, k);
    // Cut from the start of the text, not from k, so that positions in term and t agree.
    const std::string term = t.substr(0, static_cast<std::size_t>(end));
    float factor = 1.f;
    bool hasparam = false;
    std::string parname, paratom(12, ' ');
    int code = 0;
    bool firstfactor = true, anyfactor = false;
    while (k < end) {
      // The star between factors is optional: "2x[c1]" reads like "2*x[c1]".
      if (!firstfactor && term[static_cast<std::size_t>(k)] == '*') ++k;
      if (k >= end) return false;
      const char c = term[static_cast<std::size_t>(k)];
      if (std::string_view("+-.0123456789").find(c) != std::string_view::npos) {
        std::string num;
        kusz(term, k, num, "+-.0123456789", false, 3);
        // A sign alone changes at most the sign of the factor and leaves anyfactor false, so a
        // term of nothing but a sign is refused below.
        if (num == "+") {
        } else if (num == "-") {
          factor = -factor;
        } else {
          anyfactor = true;
          // In an f15.5 field digits without a point count as having five decimals, so "2" would
          // be read as 0.00002.
          if (num.find('.') == std::string::npos) num += '.';
          if (num.size() > 15) return false;
          float v = 0.f;
          if (recread("(f15.5)", std::string(15 - num.size(), ' ') + num, {v}) != RecOk) return false;
          factor *= v;
        }
      } else {
        // A name ends at "[", "+", "-" or "*"; a sign directly before "[" belongs to it.
        if (firstfactor && !firstterm) return false;
        std::string fname;
        while (k < end) {
          const char d = term[static_cast<std::size_t>(k)];
          if (d == '[' || d == '*') break;
          if ((d == '+' || d == '-') &&
              !(k + 1 < end && term[static_cast<std::size_t>(k) + 1] == '['))
            break;
          fname.push_back(d);
          ++k;
        }
        if (fname.empty()) return false;
        anyfactor = true;
        // paramcode cuts its argument to 12 characters, so it gets a copy and refsmbconst still
        // sees the full name.
        std::string looked = fname;
        const int pc = paramcode(looked);
        if (pc != 0) {
          if (hasparam) return false;  // a product of two parameters is no linear term
          hasparam = true;
          code = pc;
          parname = looked;
          if (k < end && term[static_cast<std::size_t>(k)] == '[') {
            if (!bracketatom(term, k, paratom)) return false;
          }
        } else {
          int err = 0;
          const float v = refsmbconst(fname, err);
          if (err != 0) return false;
          factor *= v;
        }
      }
      firstfactor = false;
    }
    if (!anyfactor) return false;  // a sign without anything after it
    // Terms without a parameter add up in EqConst, so a right side of plain numbers gives EqNInd
    // 0.
    if (hasparam) {
      if (nterm >= MxEqTerms) return false;
      ++nterm;
      e.EqInd(nterm, n) = code;
      e.EqIndName(nterm, n) = parname;
      e.EqIndAtom(nterm, n) = paratom;
      e.EqCoef(nterm, n) = factor;
    } else {
      e.EqConst(n) += factor;
    }
    firstterm = false;
    k = end;
  }
  e.EqNInd(n) = nterm;
  return true;
}

}  // namespace

// Changes the caller's text to its normalised form. A full store or a faulty equation gives no
// message here; the caller can tell by NEq staying the same.
void vazba(std::string& text) {
  zhusti(text);
  text = std::string(usedpart(text));
  mala(text);
  Equation& e = equation;
  if (e.NEq >= MxEq) return;
  if (parse(text, e.NEq + 1)) ++e.NEq;
}

}  // namespace vorn
