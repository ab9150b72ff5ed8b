/*
 * Declares the import that prelimdatred starts with mode 0.
 */
#pragma once
namespace vorn {
void nactim95(int mode);
}
