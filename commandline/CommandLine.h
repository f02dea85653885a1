#pragma once

// What every program of ours answers on its command line, before it does its work:
//   --help, -h   its usage on standard output, exit code 0;
//   --version    its name and the product's version on standard output, exit code 0;
//   an unknown option or a wrong number of operands: one line on standard error that names what
//   was wrong and points to --help, exit code 2.
// "--" ends the options, so an operand may begin with "-". Header-only and standard library only,
// so that every program (the build's tools, the checker, the application) can use it; the
// product's version comes from the target `vistrel_commandline` (VISTREL_PRODUCT_VERSION).

#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef VISTREL_PRODUCT_VERSION
#error "link the target vistrel_commandline, which gives the product's version"
#endif

namespace vistrel::commandline {

class CommandLine {
public:
    // name: the program's name as typed; operands: their names in the usage line ("FOLDER",
    // "BEFORE.png AFTER.png"); summary: what the program does, one or more lines.
    CommandLine(std::string_view name, std::string_view operands, std::string_view summary, std::size_t minOperands,
                std::size_t maxOperands)
        : m_name(name)
        , m_operandNames(operands)
        , m_summary(summary)
        , m_minOperands(minOperands)
        , m_maxOperands(maxOperands)
    {
    }

    // Reads the arguments. Gives the exit code when the program is to end now (help, version or
    // a wrong argument, already reported); nothing when it is to run with operands().
    std::optional<int> parse(int argc, char const* const* argv)
    {
        bool optionsEnded = false;
        for (int i = 1; i < argc; ++i) {
            std::string_view const argument = argv[i] != nullptr ? argv[i] : "";
            if (!optionsEnded && argument == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
                std::fputs(usage().c_str(), stdout);
                return 0;
            } else if (!optionsEnded && argument == "--version") {
                std::printf("%s %s\n", m_name.c_str(), version());
                return 0;
            } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
                return refuse("unknown option '" + std::string(argument) + "'");
            } else {
                m_operands.emplace_back(argument);
            }
        }
        if (m_operands.size() < m_minOperands || m_operands.size() > m_maxOperands) {
            return refuse(operandCountError());
        }
        return std::nullopt;
    }

    std::vector<std::string> const& operands() const noexcept { return m_operands; }

    // Reports a wrong operand found by the program itself (an unreadable file, a value out of
    // range) in the same form; gives the exit code 2.
    int refuse(std::string const& what) const
    {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", m_name.c_str(), what.c_str(), m_name.c_str());
        return 2;
    }

    std::string usage() const
    {
        std::string text = "Usage: " + m_name + (m_operandNames.empty() ? "" : " " + m_operandNames) + "\n";
        text += m_summary;
        if (!text.empty() && text.back() != '\n') {
            text += '\n';
        }
        text += "\nOptions:\n  -h, --help  show this text and end\n  --version   show the version and end\n";
        return text;
    }

    static char const* version() noexcept { return VISTREL_PRODUCT_VERSION; }

    // Runs the program's work (a callable giving the exit code). An exception from it ends the
    // program with one line naming what failed, for a file-system error its cause and path in
    // plain words, and the exit code 1.
    template <typename Work>
    int run(Work&& work) const noexcept
    {
        try {
            return work();
        } catch (std::filesystem::filesystem_error const& error) {
            std::string text = error.code().message();
            if (!error.path1().empty()) {
                text += ": " + error.path1().string();
            }
            std::fprintf(stderr, "%s: %s\n", m_name.c_str(), text.c_str());
        } catch (std::exception const& error) {
            std::fprintf(stderr, "%s: %s\n", m_name.c_str(), error.what());
        } catch (...) {
            std::fprintf(stderr, "%s: failed\n", m_name.c_str());
        }
        return 1;
    }

    // A program's whole main: parses the arguments, then runs the work (a callable taking the
    // operands and giving the exit code) as run() does.
    template <typename Work>
    int execute(int argc, char const* const* argv, Work&& work)
    {
        if (std::optional<int> const exit = parse(argc, argv)) {
            return *exit;
        }
        return run([&] { return work(m_operands); });
    }

    // Reports a failure of the work that is not an exception in the same form; gives 1.
    int fail(std::string const& what) const
    {
        std::fprintf(stderr, "%s: %s\n", m_name.c_str(), what.c_str());
        return 1;
    }

private:
    std::string operandCountError() const
    {
        std::string const given = std::to_string(m_operands.size()) + " given";
        if (m_maxOperands == 0) {
            return "takes no arguments, " + given;
        }
        std::string const wanted = m_minOperands == m_maxOperands
                                       ? std::to_string(m_minOperands)
                                       : std::to_string(m_minOperands) + " to " + std::to_string(m_maxOperands);
        return "expects " + wanted + " argument" + (m_maxOperands == 1 ? "" : "s") + " (" + m_operandNames + "), "
               + given;
    }

    std::string m_name;
    std::string m_operandNames;
    std::string m_summary;
    std::size_t m_minOperands;
    std::size_t m_maxOperands;
    std::vector<std::string> m_operands;
};

} // namespace vistrel::commandline
