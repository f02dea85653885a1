#include "web/ExtraTrustedCertificates.h"

#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdlib>

#include "logging/Log.h"

namespace Vistrel::Network {

int TrustCertificatesOf(std::filesystem::path const& file, std::string& error)
{
    QFile pem(QString::fromStdString(file.string()));
    if (!pem.open(QIODevice::ReadOnly)) {
        error = "cannot read " + file.string() + ": " + pem.errorString().toStdString();
        return 0;
    }
    QList<QSslCertificate> const certificates = QSslCertificate::fromDevice(&pem, QSsl::Pem);
    int added = 0;
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    for (QSslCertificate const& certificate : certificates) {
        if (!certificate.isNull()) {
            trusting.addCaCertificate(certificate);
            ++added;
        }
    }
    if (added == 0) {
        error = file.string() + " holds no certificate in PEM form";
        return 0;
    }
    QSslConfiguration::setDefaultConfiguration(trusting);
    return added;
}

void TrustExtraCertificatesFromEnvironment()
{
    char const* const file = std::getenv("VISTREL_EXTRA_CA_FILE");
    if (file == nullptr || *file == '\0') {
        return;
    }
    std::string error;
    int const added = TrustCertificatesOf(file, error);
    if (added == 0) {
        Log::Warning("No extra certificate authority is trusted: {}", error);
        return;
    }
    Log::Information("Trusting {} extra certificate authorities of {}", added, file);
}

} // namespace Vistrel::Network
