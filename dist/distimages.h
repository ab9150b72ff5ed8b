// The images of a neighbour atom around the current central atom within one composite part,
// in the one order that the distance search and the angle routine share: operators, inversion
// passes (repeated site images skipped), centring vectors (repeated ones skipped), lattice
// translations with a box test per level. The candidate counter is raised for every third
// translation before any test, so a candidate number names one image in both callers.
#pragma once
#include <string>

namespace vorn {

struct DistImage {
  int Op = 1, Sign = 1, Centring = 1;  // Sign 2 in the inversion pass
  int Candidate = 0;
  int Latt[3] = {0, 0, 0};     // lattice translation L
  float V[3] = {}, GV[3] = {};  // image - central position (d + L), G (d + L)
  float VSq = 0.f;              // (d + L).G.(d + L), A^2
  float VShadow[3] = {};        // shadow image - central shadow position (d' + L)
  float Su[3] = {};             // coordinate s.u.s of the image
  float Trans[3] = {};          // translation of the operator and the centring
  float Shift[3] = {};          // whole cells that moved the image into the central cell
  float Shadow[3] = {};         // the shadow image in the central cell, before L
  // An image in another composite part: its basic and shadow positions in its own part (all
  // translations applied; Latt holds them, Shift is 0) and VSq the squared distance of its
  // line's closest approach to the central atom.
  bool OtherPart = false;
  float Zs[3] = {}, ZShadow[3] = {};
};

class DistImageSink {
 public:
  virtual ~DistImageSink() = default;
  // One image with dmin^2 <= VSq <= dlim^2 (the central atom's own position left out).
  virtual void take(const DistImage& image) = 0;
};

// The symmetry text of an image (triplet "#" short code) and its CIF code.
void distimagecodes(const DistImage& image, int isw, std::string& text, std::string& cif);

// Images of atom j around the central atom i (positions in disuhl, the central cell recorded
// by bunka); dlim = UMax(i) + distpairlimit(j) + UMax(j). Stops when ErrFlag is set. For an atom of
// another composite part (the relation prepared by distcompprepare) the images are the lattice
// lines along the coupling that come within dlim, each step of a line within reach of the t
// window one candidate.
void distimages(int i, int j, DistImageSink& sink);
// False when distimages(i, j) gives no image: atom j of the central atom's part with no image
// within the box of dlim (only while a search keeps its tables).
bool distimagesreachable(int i, int j);

// The rotated average positions of atoms 1..nat under every operator of their parts, kept
// while a search runs: distimages then passes over an atom of the central atom's part none
// of whose images comes within the box of dlim. distimagesforget ends it.
void distimagesprepare(int nat);
void distimagesforget();

}  // namespace vorn
