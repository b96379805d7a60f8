#include "alignment/interchange.h"
