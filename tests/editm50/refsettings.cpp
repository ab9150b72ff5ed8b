// The reader of gemmi's settings (tests/data/ref/sg_ops.txt) shared with the library's tests.
#include "crystal/sgtable.cpp"
