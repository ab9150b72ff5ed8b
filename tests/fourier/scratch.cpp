// The scratch directory of the basic-data tests, shared with the Fourier tests.
#include "files/m50_scratch.cpp"
