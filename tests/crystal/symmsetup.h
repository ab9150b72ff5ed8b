// Setting up the symmetry of phase 1 for the symmetry tests.
#pragma once
#include <string>
#include <vector>

#include "sgtable.h"

// A fresh structure of dimension ndim: no operators, primitive, ICentro 2, errors cleared,
// console captured (so error boxes never wait).
void freshsymmetry(int ndim = 3);
// Appends an operator of part 1 read by ctisym; false on a syntax error.
bool addop(const std::string& text);
// Appends an operator of part 1 from gemmi's numbers.
void addrefop(const RefOp& op);
// Sets the centring vectors of part 1 from gemmi's list (in 24ths).
void setrefcentring(const RefSetting& s);
// The group of a setting as the operators of part 1: gemmi's operations one per centring
// coset (ICentro 2), or one per pair (R, t), (-R, -t) as well (ICentro 1, which needs the
// inversion through the origin in the group). False when icentro is 1 and it is not.
bool loadgroup(const RefSetting& s, int icentro);
// Key of an operator of part 1: R and the normal form of t in 24ths.
std::vector<int> opkey(const float* rot, const float* trans);
// The same key for (-R, -t).
std::vector<int> invertedkey(const float* rot, const float* trans);
