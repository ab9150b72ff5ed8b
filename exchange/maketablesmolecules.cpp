/*
 * Collects the molecular tables in memory, phase by phase, and writes them with one call at the
 * end. Each position of a molecule of the phase adds rows to up to four tables: occupation,
 * position, TLS and orthogonalized functions. The tables that received rows then follow each other
 * under their headings. The parameter rows and their wave rows are laid out by one helper, which
 * reads consecutive floats through pointers into the model or into local arrays.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "exchange/maketables.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn::exchange {

namespace {

using tables::cell;

// One main row and its wave rows (per wave the sine and cosine amplitudes and their s.u.);
// harmonic labels for the occupational waves.
void mainandwaves(const std::string& label, int c, bool orthogonal, const float* v, const float* sv, int n,
                  const int* dec, int nwaves, const std::vector<const float*>& sin,
                  const std::vector<const float*>& ssin, const std::vector<const float*>& cos,
                  const std::vector<const float*>& scos, bool harmonic, std::vector<std::string>& rows) {
  // In a modulated structure the label already ends in ";", so the first cell's own ";" leaves an
  // empty column where the wave rows carry their wave label.
  std::string row = label;
  for (int l = 0; l < n; ++l) row += ";" + cell(v[l], sv[l], dec[l]);
  rows.push_back(row);
  int count = 0;
  for (int w = 1; w <= nwaves; ++w) {
    for (const bool sine : {true, false}) {
      // c counts the label with its ";", so c - 1 blanks put the first ";" of a wave row under
      // that of the main row: "Mol#1;" gives c = 6 and five blanks.
      std::string wave(static_cast<std::size_t>(std::max(c - 1, 0)), ' ');
      // Orthogonalised labels are numbered through sine and cosine alike: wave 1 takes 1 and 2,
      // wave 2 takes 3 and 4. Zero asks for the harmonic label.
      wave += tables::wavelabel(sine, w, orthogonal && !harmonic ? ++count : 0);
      const float* a = (sine ? sin : cos)[w - 1];
      const float* sa = (sine ? ssin : scos)[w - 1];
      for (int l = 0; l < n; ++l) wave += ";" + cell(a[l], sa[l], 4);
      rows.push_back(wave + ";");
    }
  }
}

}  // namespace

bool maketablesmolecules(const std::string& base) {
  if (molecp.NMolec < 1) return false;
  const bool modulated = modul.NDimI > 0;
  std::vector<std::string> out;
  const char* const headers[4] = {"Occupational waves", "Positional parameters", "TLS parameters",
                                  "List of used orthogonalized functions"};
  for (int ph = 1; ph <= metrics.NPhase; ++ph) {
    if (metrics.NPhase > 1) {
      out.push_back(tables::phaseline(ph));
      // The wave labels depend on the current phase, so the switch has to come before any row of
      // the phase is made.
      restorephase(ph);
    }
    std::vector<std::string> table[4];
    for (int m = 1; m <= molecp.NMolec; ++m) {
      // A molecule with a phase number below 1 is listed with phase 1.
      if (molecp.MolPhase(m) != ph && !(molecp.MolPhase(m) < 1 && ph == 1)) continue;
      for (int j = 1; j <= molecp.NMolPos(m); ++j) {
        // Each molecule owns 20 consecutive position slots: position 3 of molecule 2 is p = 23.
        const int p = 20 * (m - 1) + j;
        std::string label = tables::noblanks(std::string(usedpart(molecp.MolName(m))) + "#" + std::to_string(j)) + ";";
        const int c = static_cast<int>(label.size());
        if (!modulated) label.pop_back();
        const bool orthogonal = molecp.PosOrthoSel(p) > 0;
        const int most = std::max(molecp.PosNPos(p), molecp.PosNTls(p));
        if (orthogonal && most > 0) {
          // Each wave has a sine and a cosine, hence two functions per wave. Occupational waves do
          // not count here because they keep harmonic labels.
          const auto rows = tables::orthorows(label, molecp.PosOrthoSel(p), 2 * most);
          table[3].insert(table[3].end(), rows.begin(), rows.end());
        }
        // A position without occupational waves gets no row in this table, not even for its PosA0.
        if (molecp.PosNOcc(p) > 0) {
          std::vector<const float*> s, ss, co, sc;
          for (int w = 1; w <= molecp.PosNOcc(p); ++w) {
            s.push_back(&molecp.PosOccSin(w, p));
            ss.push_back(&molecs.sPosOccSin(w, p));
            co.push_back(&molecp.PosOccCos(w, p));
            sc.push_back(&molecs.sPosOccCos(w, p));
          }
          const int dec[1] = {4};
          mainandwaves(label, c, orthogonal, &molecp.PosA0(p), &molecs.sPosA0(p), 1, dec, molecp.PosNOcc(p), s, ss,
                       co, sc, true, table[0]);
        }
        {
          // Angles fill elements 0 to 2 and translations 3 to 5, the order that the decimals in
          // dec follow.
          float v[6], sv[6];
          for (int l = 1; l <= 3; ++l) {
            v[l - 1] = molecp.PosAngles(l, p);
            sv[l - 1] = molecs.sPosAngles(l, p);
            v[l + 2] = molecp.PosTrans(l, p);
            sv[l + 2] = molecs.sPosTrans(l, p);
          }
          // Wave amplitudes: the three rotation amplitudes, then the three translation ones.
          std::vector<std::vector<float>> amp;
          // Four arrays are appended per wave: sine, cosine, s.u. of the sine, s.u. of the cosine.
          // The second wave therefore starts at amp[4], and the pointer lists below rely on this
          // order.
          for (int w = 1; w <= molecp.PosNPos(p); ++w)
            for (int sc = 0; sc < 4; ++sc) {
              std::vector<float> a(6);
              for (int l = 1; l <= 3; ++l) {
                const bool sine = sc % 2 == 0, su = sc >= 2;
                a[l - 1] = su ? (sine ? molecs.sPosRotSin(l, w, p) : molecs.sPosRotCos(l, w, p))
                              : (sine ? molecp.PosRotSin(l, w, p) : molecp.PosRotCos(l, w, p));
                a[l + 2] = su ? (sine ? molecs.sPosTransSin(l, w, p) : molecs.sPosTransCos(l, w, p))
                              : (sine ? molecp.PosTransSin(l, w, p) : molecp.PosTransCos(l, w, p));
              }
              amp.push_back(a);
            }
          std::vector<const float*> s, ss, co, sc;
          for (int w = 0; w < molecp.PosNPos(p); ++w) {
            s.push_back(amp[4 * w].data());
            co.push_back(amp[4 * w + 1].data());
            ss.push_back(amp[4 * w + 2].data());
            sc.push_back(amp[4 * w + 3].data());
          }
          const int dec[6] = {3, 3, 3, 4, 4, 4};
          mainandwaves(label, c, orthogonal, v, sv, 6, dec, molecp.PosNPos(p), s, ss, co, sc, false, table[1]);
        }
        if (molecp.MolTls(m) > 0) {
          const int nt = molecp.PosNTls(p);
          const int dec[9] = {4, 4, 4, 4, 4, 4, 4, 4, 4};
          // T, L and S each get a main row of their own under the same label, with 6, 6 and 9
          // components.
          for (int t = 0; t < 3; ++t) {
            std::vector<const float*> s, ss, co, sc;
            for (int w = 1; w <= nt; ++w) {
              if (t == 0) {
                s.push_back(&molecp.PosTwSin(1, w, p)); ss.push_back(&molecs.sPosTwSin(1, w, p));
                co.push_back(&molecp.PosTwCos(1, w, p)); sc.push_back(&molecs.sPosTwCos(1, w, p));
              } else if (t == 1) {
                s.push_back(&molecp.PosLwSin(1, w, p)); ss.push_back(&molecs.sPosLwSin(1, w, p));
                co.push_back(&molecp.PosLwCos(1, w, p)); sc.push_back(&molecs.sPosLwCos(1, w, p));
              } else {
                s.push_back(&molecp.PosSwSin(1, w, p)); ss.push_back(&molecs.sPosSwSin(1, w, p));
                co.push_back(&molecp.PosSwCos(1, w, p)); sc.push_back(&molecs.sPosSwCos(1, w, p));
              }
            }
            // Just the first component is addressed; the helper reads the others behind it, so the
            // component index must run fastest in these arrays.
            const float* v = t == 0 ? &molecp.PosT(1, p) : t == 1 ? &molecp.PosL(1, p) : &molecp.PosS(1, p);
            const float* sv = t == 0 ? &molecs.sPosT(1, p) : t == 1 ? &molecs.sPosL(1, p) : &molecs.sPosS(1, p);
            mainandwaves(label, c, orthogonal, v, sv, t == 2 ? 9 : 6, dec, nt, s, ss, co, sc, false, table[2]);
          }
        }
      }
    }
    for (int k = 0; k < 4; ++k) {
      // The order of headers matches the table indices; an empty table leaves no heading.
      if (table[k].empty()) continue;
      out.push_back(headers[k]);
      out.insert(out.end(), table[k].begin(), table[k].end());
      out.push_back("");
    }
  }
  return tables::writefile(base + ".tbm", out);
}

}  // namespace vorn::exchange
