#include "Listed.h"
