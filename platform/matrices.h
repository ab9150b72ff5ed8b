// Vectors and matrices: one include for the whole family of small dense linear algebra.
#pragma once
#include "platform/arrays.h"
#include "platform/comparisons.h"
#include "platform/geometry.h"
#include "platform/matinv.h"
#include "platform/normtr.h"
#include "platform/products.h"
#include "platform/smi.h"
#include "platform/triangl.h"
