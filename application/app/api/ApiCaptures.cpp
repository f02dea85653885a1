// Captures through the renderer bridge: each a renderer task of its own whose end the renderer
// reports through the static callbacks; cancelling the returned task cancels the capture.

#include "api/Api.h"

#include "Utilities/Path.h"
#include "logging/Log.h"
#include "text/Translate.h"

namespace Vistrel::Api {

Task<String> CaptureScreenshot(String const& path)
{
    Task<void> task = BeginTask(tr("Save Screenshot"), {}, nullptr);
    if (!task.isPending()) {
        return task.then([] { return String(); });
    }
    String const output = path.empty() ? String(Path::TempFilename(".png").string()) : path;
    try {
        Check("Vistrel_StartScreenshotCapturing", Vistrel_StartScreenshotCapturing,
              static_cast<wchar_t const*>(output.wide()), &StaticCallback::Result, &StaticCallback::Progress);
    } catch (std::exception const& error) {
        // The renderer will report nothing for a capture that did not start: the task ends here
        // so that the bridge does not stay busy.
        task.reject(error);
        return task.then([] { return String(); });
    }
    task.onCancel([] { CheckNoThrow("Vistrel_CancelCapturing", Vistrel_CancelCapturing); });
    return task.then([output] { return output; });
}

} // namespace Vistrel::Api
