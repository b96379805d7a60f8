#include "alignment/mainline.h"
