#pragma once

// The processor time of this process's threads over a stretch of a benchmark, summed by thread
// name (Linux: /proc/self/task/*/stat), with the stretch's wall time: which threads ran, and how
// many cores they kept busy on average. Threads that start or end within the stretch count with
// what they ran in it while sampled.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vistrel::bench {

class ThreadTimes {
public:
    ThreadTimes()
        : m_before(sample())
        , m_started(std::chrono::steady_clock::now())
    {
    }

    // Milliseconds of processor time per frame of each thread name over `frames` frames since the
    // construction, largest first, printed under `title`.
    void print(const char* title, double frames) const
    {
        const std::map<int, Thread> after = sample();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        std::map<std::string, std::pair<double, int>> byName;
        double total = 0;
        for (const auto& [id, thread] : after) {
            const auto before = m_before.find(id);
            const double seconds = thread.seconds - (before != m_before.end() ? before->second.seconds : 0.0);
            if (seconds <= 0) {
                continue;
            }
            auto& [sum, count] = byName[thread.name];
            sum += seconds;
            ++count;
            total += seconds;
        }
        std::vector<std::pair<std::string, std::pair<double, int>>> rows(byName.begin(), byName.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        const double perFrame = 1000.0 / std::max(frames, 1.0);
        std::printf("Threads' processor time, %s: %.1f ms a frame of %.1f ms wall (%.2f cores busy)\n", title,
                    total * perFrame, wall * perFrame, wall > 0 ? total / wall : 0.0);
        for (const auto& [name, value] : rows) {
            std::printf("  %-20s %3d thread(s) %9.1f ms a frame (%.2f cores)\n", name.c_str(), value.second,
                        value.first * perFrame, wall > 0 ? value.first / wall : 0.0);
        }
        std::fflush(stdout);
    }

private:
    struct Thread {
        std::string name;
        double seconds = 0;
    };

    // Each thread's name and its user and system time so far.
    static std::map<int, Thread> sample()
    {
        std::map<int, Thread> threads;
        const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream file(entry.path() / "stat");
            std::string line;
            if (!std::getline(file, line)) {
                continue;
            }
            // pid (name) state ...: the name may hold spaces and parentheses, so it ends at the last ')'.
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open) {
                continue;
            }
            std::istringstream rest(line.substr(close + 2));
            std::string field;
            double user = 0;
            double system = 0;
            // Fields 3 to 13 (state to cmajflt), then utime (14) and stime (15).
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14) {
                    user = std::stod(field);
                } else if (i == 15) {
                    system = std::stod(field);
                }
            }
            Thread& thread = threads[std::stoi(entry.path().filename().string())];
            thread.name = line.substr(open + 1, close - open - 1);
            thread.seconds = (user + system) * tick;
        }
        return threads;
    }

    std::map<int, Thread> m_before;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace vistrel::bench
