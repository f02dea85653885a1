#pragma once

#include <sys/types.h>

#include <string>

namespace Vistrel {

// Tells whether the process at the other end of this process's link has ended, so that the
// sending thread stops waiting for an acknowledgement that can never come. At the application
// end the peer is the plug-in, whose process identifier is the channel identifier; at the
// plug-in end it is the application that the plug-in started, when it did.
class PeerProcessWatch {
public:
    // The plug-in end started the application as this process; 0 forgets an earlier one, as
    // a newly started plug-in end does.
    static void applicationStarted(pid_t pid) noexcept;
    // The started application ended and was reaped with this wait status (as waitpid gives it).
    static void applicationEnded(pid_t pid, int status) noexcept;
    // How the started application ended, once it has: "killed by signal 9, SIGKILL", "exit code
    // 3"; empty while it runs or when not known.
    static std::string howApplicationEnded();
    // A wait status in those words.
    static std::string describeEnd(int status);

    // False while the peer is alive or not known.
    static bool peerHasEnded() noexcept;
    // True when the process no longer exists or has ended and waits to be reaped.
    static bool processHasEnded(pid_t pid) noexcept;
};

} // namespace Vistrel
