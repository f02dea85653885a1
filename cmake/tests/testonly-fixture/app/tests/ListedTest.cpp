#include "../Forgotten.h"
#include "../Listed.h"
