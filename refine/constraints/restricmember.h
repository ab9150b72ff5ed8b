// One member of a "restric" command: an atom slot (positive) or a molecular position coded
// -(20 (m - 1) + p), with the places of its parameters in the global parameter vector.
#pragma once

namespace vorn {

struct RestricMember {
  int code = 0;
  explicit RestricMember(int c) : code(c) {}
  bool position() const { return code < 0; }
  int atom() const { return code; }
  int pos() const { return -code; }
  int molecule() const { return (-code - 1) / 20 + 1; }

  // Index of the member's first parameter (ai).
  int first() const;
  // Occupancy and its s.u.
  float& ai() const;
  float& sai() const;
  // Occupation waves: count, the absolute term "o" and the amplitudes (A sine, B cosine).
  int nocc() const;
  float& o() const;
  float& so() const;
  float& a(int j) const;
  float& b(int j) const;
  float& sa(int j) const;
  float& sb(int j) const;
  // Global indices of "o" and of the sine and cosine term of occupation wave j.
  int oplace() const;
  int aplace(int j) const { return oplace() + 2 * j - 1; }
  int bplace(int j) const { return oplace() + 2 * j; }
  // Position used for the phase of the waves (for a position: translation plus the
  // molecule's reference point), its global coordinate places (the translation for a
  // position) and the composite part.
  void x(float* v) const;
  int xplace() const;
  int part() const;
};

}  // namespace vorn
