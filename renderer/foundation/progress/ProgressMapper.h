#pragma once

// Splits one progress report into n equal consecutive steps: step i forwards its own progress p
// as (i + p) / n to the parent and passes zones through. Making the mapper reports 0 (on step 0);
// ending it reports 1 to the parent. With a null parent the steps report nowhere; asking for a
// step beyond n (or any step of a mapper of 0 steps) answers the shared NullListener.
//
//     ProgressMapper steps(report, 2);
//     load(steps[0]);      // 0 .. 0.5
//     process(steps[1]);   // 0.5 .. 1

#include "foundation/progress/IProgressReport.h"

#include <cstddef>
#include <vector>

namespace vistrel {

class ProgressMapper {
public:
    // A listener that ignores every report.
    class NullListener final : public IProgressReport {
    public:
        void reportProgress(float) override {}
        void enterZone(ZoneType) override {}
        void leaveZone(ZoneType) override {}
    };

    ProgressMapper(IProgressReport* parent, int steps);
    ~ProgressMapper();

    ProgressMapper(const ProgressMapper&) = delete;
    ProgressMapper& operator=(const ProgressMapper&) = delete;

    // Step i's report; the shared NullListener beyond the last step. Valid while the mapper lives.
    IProgressReport* getStep(std::size_t index);
    IProgressReport* operator[](std::size_t index) { return getStep(index); }
    std::size_t getStepCount() const noexcept { return m_steps.size(); }

    static NullListener& GetNullListener() noexcept;

private:
    class Step final : public IProgressReport {
    public:
        Step(IProgressReport* parent, std::size_t index, std::size_t count) noexcept
            : m_parent(parent)
            , m_index(index)
            , m_count(count)
        {
        }
        void reportProgress(float progress) override;
        void enterZone(ZoneType zone) override;
        void leaveZone(ZoneType zone) override;

    private:
        IProgressReport* m_parent;
        std::size_t m_index;
        std::size_t m_count;
    };

    IProgressReport* m_parent;
    std::vector<Step> m_steps;
};

} // namespace vistrel
