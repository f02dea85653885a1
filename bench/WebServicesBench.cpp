// The HTTP layer against a local HTTPS service on 127.0.0.1: a REST round trip of a small JSON
// answer and a streamed 64 MiB upload, each beside the same request made by the packaged curl
// program (which also checks the service's certificate), the floor of what the transport costs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>

#include "LocalHttpsServer.h"
#include "QtTestLoop.h"
#include "network/HttpRequests.h"
#include "network/RestAPI.h"

namespace {

using Vistrel::testsupport::HttpTestRequest;
using Vistrel::testsupport::HttpTestResponse;

// 64 * 1048576 = 67108864 bytes. Keep it a multiple of 1 MiB: the fixture writes whole blocks of
// that size, and the throughput is computed from this constant.
constexpr std::size_t UploadBytes = 64u << 20;

// The application object, the service, its certificate for curl and the upload file.
struct Fixture {
    // The order of the members matters: QCoreApplication keeps references to argc and argv, so
    // they are declared before it and outlive it, and folder must be set before the two paths
    // built from it.
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    // Every request gets the same answer, uploads included: 1000 spaces and "{}", 1002 bytes that
    // parse as an empty JSON object because leading white space is allowed.
    Vistrel::testsupport::LocalHttpsServer server{[](HttpTestRequest const&) {
        return HttpTestResponse{200, "OK", {{"Content-Type", "application/json"}}, std::string(1000, ' ') + "{}"};
    }};
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("web-bench-" + std::to_string(::getpid()));
    std::filesystem::path certificate = folder / "service.pem";
    std::filesystem::path upload = folder / "upload.bin";

    Fixture()
    {
        std::filesystem::create_directories(folder);
        std::ofstream(certificate) << server.certificatePem().toStdString();
        std::ofstream out(upload, std::ios::binary);
        std::string const block(1 << 20, 'u');
        for (std::size_t i = 0; i < UploadBytes / block.size(); ++i) {
            out << block;
        }
        // Clears the proxy variables for this process and for the curl it starts, so that requests
        // go straight to the local service.
        for (char const* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy"}) {
            ::unsetenv(proxy);
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    // curl with the arguments, run while this process's event loop serves the request.
    bool curl(QStringList arguments)
    {
        QProcess process;
        // With --fail an HTTP error status gives a non-zero exit code, which the return value
        // below depends on.
        arguments << "--silent"
                  << "--show-error"
                  << "--fail"
                  << "--noproxy"
                  << "*"
                  << "--cacert" << QString::fromStdString(certificate.string()) << "--output"
                  << "/dev/null";
        process.start("curl", arguments);
        // A blocking wait would stop the event loop that has to answer curl, so the loop is run
        // until the process ends or 60 seconds pass.
        bool const finished = Vistrel::testsupport::ProcessUntil(
            [&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
        server.clearRequests();
        return finished && process.exitCode() == 0;
    }
};

// Built on the first call. The benchmarks call it before their timed loops, so writing the upload
// file is not measured.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_RestRoundTrip(benchmark::State& state)
{
    Fixture& f = Shared();
    std::shared_ptr<Vistrel::Network::RestAPI> const api = Vistrel::Network::RestAPI::Create(f.server.origin() + "/");
    for (auto _ : state) {
        Vistrel::Task<nlohmann::json> task = api->get("items?page=1", {});
        Vistrel::testsupport::ProcessUntil([&] { return !task.isPending(); });
        // A task still pending when the wait gives up is not resolved either, so it also ends here
        // as a failure.
        if (!task.isResolved()) {
            state.SkipWithError("the request failed");
            break;
        }
        f.server.clearRequests();
    }
}
BENCHMARK(BM_RestRoundTrip)->Unit(benchmark::kMillisecond);

void BM_CurlRoundTrip(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Each iteration starts a new curl process, so its start is part of the time.
        if (!f.curl({QString::fromStdString(f.server.origin() + "/items?page=1")})) {
            state.SkipWithError("curl failed");
            break;
        }
    }
}
BENCHMARK(BM_CurlRoundTrip)->Unit(benchmark::kMillisecond);

void BM_Upload64MiB(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Opened anew in each iteration so that reading begins at byte 0. The file is read while
        // the event loop runs, so it has to stay alive until the callback has come.
        QFile file(QString::fromStdString(f.upload.string()));
        file.open(QIODevice::ReadOnly);
        bool finished = false;
        bool ok = false;
        Vistrel::Network::HttpRequests::instance().putASync(
            Vistrel::Network::BuildRequest(f.server.origin() + "/upload"), &file,
            [&](QNetworkReply* reply) {
                finished = true;
                ok = reply->error() == QNetworkReply::NoError;
            },
            {});
        // If the time runs out first, ok is still false and the run is reported as failed.
        Vistrel::testsupport::ProcessUntil([&] { return finished; }, std::chrono::seconds(60));
        f.server.clearRequests();
        if (!ok) {
            state.SkipWithError("the upload failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * UploadBytes));
}
BENCHMARK(BM_Upload64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CurlUpload64MiB(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // For an HTTP address --upload-file sends a PUT, the same method as putASync above.
        if (!f.curl({"--upload-file", QString::fromStdString(f.upload.string()),
                     QString::fromStdString(f.server.origin() + "/upload")})) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    // Five iterations count as 5 * 67108864 = 335544320 bytes, from which the throughput is
    // reported.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * UploadBytes));
}
BENCHMARK(BM_CurlUpload64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
