// The scratch directory of the basic-data tests, shared with the refinement tests.
#include "files/m50_scratch.cpp"
