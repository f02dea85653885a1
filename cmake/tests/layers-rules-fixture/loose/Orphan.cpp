#include "rl/Pass.h"
