// The reset of the basic-data tests, shared with the import tests.
#include "files/m50_scratch.cpp"
