// Entry points of the renderer library that exist before the exported interface is complete.
#include "VistrelGfxModule.h"

extern "C" const char* Vistrel_ModuleName()
{
    return "libVistrelGfx";
}
