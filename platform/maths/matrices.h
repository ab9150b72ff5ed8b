// Vectors and matrices: one include for the whole family of small dense linear algebra.
#pragma once
#include "platform/maths/arrays.h"
#include "platform/maths/comparisons.h"
#include "platform/maths/geometry.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"
#include "platform/maths/smi.h"
#include "platform/maths/triangl.h"
