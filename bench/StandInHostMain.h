#pragma once

// Benchmark programs that run the plug-in inside the embedded system Ruby with the stand-in host
// and an application end of their own: quiet sinks, and a main that sets Ruby up in its frame.

#include "Communication/ICommunicationMessages.h"
#include "log/ILogger.h"
#include "ruby/RubyCall.h"
#include "rubyimpl/Sketchup.h"

#include <benchmark/benchmark.h>
#include <ruby.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <spawn.h>

extern char** environ;

namespace Vistrel::Bench {

// The link's messages and the plug-in's log, unread.
class QuietSink final : public ICommunicationMessages {
public:
    bool infoEnabled() const override { return false; }
};

class QuietLogger final : public ILogger {
public:
    void Log(LogLevel, const std::string&) override {}
    bool IsEnabled(LogLevel) override { return false; }
};

// Ruby with the stand-in host loaded is set up in this frame, the work runs below it, then Ruby ends.
inline int RunWithStandInHost(int argc, char** argv, const std::function<void(int&, char**)>& work)
{
    ruby_sysinit(&argc, &argv);
    RUBY_INIT_STACK;
    ruby_init();
    char program[] = "ruby";
    char evaluate[] = "-e";
    char nothing[] = "";
    char* options[] = {program, evaluate, nothing};
    ruby_options(3, options);
    const char* source = std::getenv("VISTREL_SOURCE_DIR");
    const std::string host =
        std::string(source == nullptr ? VISTREL_DEFAULT_SOURCE_DIR : source) + "/plugin/host/sketchup.rb";
    Sketchup::Ruby::Eval(("require '" + host + "'").c_str());
    Sketchup::SketchupApi::RubyImpl::Sketchup::Init();
    work(argc, argv);
    return ruby_cleanup(0);
}

// The main of a benchmark program that is its own peer: with "--peer <channel>" it runs the
// peer; otherwise its benchmarks run with the stand-in host, then atEnd while Ruby still runs.
inline int BenchmarkMain(int argc, char** argv, int (*peer)(const char*), const std::function<void()>& atEnd = {})
{
    if (argc == 3 && std::string(argv[1]) == "--peer") {
        return peer(argv[2]);
    }
    return RunWithStandInHost(argc, argv, [&atEnd](int& count, char** arguments) {
        benchmark::Initialize(&count, arguments);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (atEnd) {
            atEnd();
        }
    });
}

// Starts the live-update benchmarks' application end (bench_live_update_application, beside this
// program) on the link channel and gives its process; throws when it cannot be started.
inline pid_t StartLiveUpdateApplication(std::string channel)
{
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench_live_update_application").string();
    char* arguments[] = {const_cast<char*>(program.c_str()), channel.data(), nullptr};
    pid_t peer = 0;
    if (posix_spawn(&peer, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return peer;
}

} // namespace Vistrel::Bench
