// Chief header of the window side: the shared blocks of the screen, the canvas and the session.
#pragma once
#include "platform/baskeys.h"
#include "platform/colors.h"
#include "platform/grc.h"
#include "platform/units.h"
#include "platform/w95.h"
#include "platform/worksp.h"
