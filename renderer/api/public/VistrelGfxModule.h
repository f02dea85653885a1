#pragma once

// The renderer library's own name; lets a program check that the library loads.
extern "C" const char* Vistrel_ModuleName();
