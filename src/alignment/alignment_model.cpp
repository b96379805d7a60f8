#include "alignment/alignment_model.h"
