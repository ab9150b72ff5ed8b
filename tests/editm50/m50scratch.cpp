// The scratch directory of the basic-data tests, shared by the tests of this folder.
#include "files/m50_scratch.cpp"
