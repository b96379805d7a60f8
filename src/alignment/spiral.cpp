#include "alignment/spiral.h"
