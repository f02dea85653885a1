#pragma once

// Certificate authorities that the process trusts beside the system's: the ones of a PEM file
// named by the environment variable "VISTREL_EXTRA_CA_FILE", which only tests set, to reach a
// local stand-in service that has a certificate of its own. The certificates are added to the
// default TLS configuration; every peer is still verified. Main thread, before the first request.

#include <filesystem>
#include <string>

namespace Vistrel::Network {

// Adds the certificates of the PEM file to the trusted ones; answers how many it added. A file
// that is missing, unreadable or holds no certificate adds none and says why in `error`.
int TrustCertificatesOf(std::filesystem::path const& file, std::string& error);

// TrustCertificatesOf for the file that "VISTREL_EXTRA_CA_FILE" names, logging what it did; with
// the variable unset or empty nothing happens.
void TrustExtraCertificatesFromEnvironment();

} // namespace Vistrel::Network
