// The basic-data scratch of the structure-file tests, for the powder tests that need a structure.
#include "files/m50_scratch.cpp"
