#pragma once

#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"
#include "Utilities/Semaphore.h"

namespace Vistrel {

// The shared objects of one direction of the link, as its sender or receiver holds them: the
// task area, the consume semaphore (a task is published) and the produce semaphore (the task
// was taken). forward is true for the direction plug-in to application.
struct LinkDirection {
    // Creates (create true) or opens the three objects, in this order; throws the link's
    // warnings when one cannot be made, leaving none of them.
    LinkDirection(bool create, bool forward);

    SharedMemoryHandler_IPC_TaskBlock taskArea;
    Semaphore consumeSemaphore;
    Semaphore produceSemaphore;
};

} // namespace Vistrel
