/*
 * Runs the export; its result code is dropped here and reaches callers through the callback.
 */
#include "standalone/StandaloneApiCommand.h"

#include "standalone/StandaloneExport.h"

namespace vistrel::renderer::standalone {

StandaloneApiCommand::~StandaloneApiCommand() = default;

void StandaloneApiCommand::executeSync()
{
    CreateStandalone(m_params);
}

} // namespace vistrel::renderer::standalone
