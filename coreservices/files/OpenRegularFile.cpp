#include "files/OpenRegularFile.h"

#include <QFile>

#include <unistd.h>

#include "RegularFileRead.h"

namespace Vistrel {

bool OpenRegularFile(QFile& file, std::filesystem::path const& path, std::uint64_t maxBytes, std::string& reason)
{
    std::uint64_t size = 0;
    int const descriptor = vistrel::filewriting::openRegularFile(path, maxBytes, size, reason);
    if (descriptor < 0) {
        return false;
    }
    // The descriptor checked is the one read: nothing swapped in after the check is streamed.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = path.string() + " cannot be opened: " + file.errorString().toStdString();
        ::close(descriptor);
        return false;
    }
    return true;
}

} // namespace Vistrel
