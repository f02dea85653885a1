// Extra certificate authorities from a PEM file: what a file adds to the trusted ones, and what
// a missing, empty or foreign file leaves alone with its reason.
#include <gtest/gtest.h>

#include <QSslConfiguration>

#include <filesystem>
#include <fstream>

#include "LocalHttpsServer.h"
#include "TestEnvironment.h"
#include "UnreadableFiles.h"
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

// What is no regular file within the bound (a FIFO would hold the start for ever, /dev/zero never
// end) adds nothing, at once, with its reason.
TEST(ExtraTrustedCertificates, WhatIsNoRegularFileWithinTheBoundAddsNone)
{
    std::filesystem::path const folder = vistrel::testing::runRoot() / "extra-trust-hostile";
    std::filesystem::remove_all(folder);
    for (auto const& file : vistrel::testing::makeUnreadableFiles(folder, "authorities", 16 << 20)) {
        SCOPED_TRACE(file.kind);
        std::string error;
        EXPECT_EQ(Network::TrustCertificatesOf(file.path, error), 0);
        EXPECT_EQ(error.rfind("cannot read " + file.path.string() + ": ", 0), 0u) << error;
    }
}

} // namespace Vistrel::extratrusttests
