#include "Communication/LinkDirection.h"

#include "Communication/VistrelObjectIdHandler.h"

namespace Vistrel {

LinkDirection::LinkDirection(bool create, bool forward)
    : taskArea(create, VistrelObjectIdHandler::GetInstance().get_IPC_SharedMemoryName(forward),
               SharedMemoryHandler_IPC_TaskBlock::GetFullSharedMemorySize())
    , consumeSemaphore(VistrelObjectIdHandler::GetInstance().get_IPC_Consume_SemaphoreName(forward), create, 0)
    , produceSemaphore(VistrelObjectIdHandler::GetInstance().get_IPC_Produce_SemaphoreName(forward), create, 0)
{
}

} // namespace Vistrel
