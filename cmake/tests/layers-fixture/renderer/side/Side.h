#pragma once

// A folder whose row may use the lower one and includes nothing of it.
inline int side() { return 3; }
