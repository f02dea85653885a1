// Extra certificate authorities from a PEM file: what a file adds to the trusted ones, and what
// a missing, empty or foreign file leaves alone with its reason.
#include <gtest/gtest.h>

#include <QSslConfiguration>

#include <filesystem>
#include <fstream>

#include "LocalHttpsServer.h"
#include "TestEnvironment.h"
#include "web/ExtraTrustedCertificates.h"

namespace Vistrel::extratrusttests {

TEST(ExtraTrustedCertificates, AreAddedFromAPemFileAndABadFileAddsNone)
{
    std::filesystem::path const folder = vistrel::testing::runRoot() / "extra-trust";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QByteArray const certificate = testsupport::detail::MakeTestCertificate().second;
    struct Case {
        char const* name;
        std::string content; // none: the file is missing
        bool missing;
        int added;
        char const* reason;
    };
    Case const cases[] = {
        {"authority.pem", certificate.toStdString(), false, 1, ""},
        {"missing.pem", "", true, 0, "cannot read"},
        {"empty.pem", "", false, 0, "holds no certificate"},
        {"foreign.pem", "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n", false, 0,
         "holds no certificate"},
        {"words.pem", "just some words", false, 0, "holds no certificate"},
    };
    for (Case const& c : cases) {
        std::filesystem::path const file = folder / c.name;
        if (!c.missing) {
            std::ofstream(file, std::ios::binary) << c.content;
        }
        int const before = QSslConfiguration::defaultConfiguration().caCertificates().size();
        std::string error;
        EXPECT_EQ(Network::TrustCertificatesOf(file, error), c.added) << c.name;
        EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().size(), before + c.added) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().contains(QSslCertificate(certificate)));
}

} // namespace Vistrel::extratrusttests
