// Progress records and the default progress monitor, which writes progress to the log.
#include <cmath>
#include <exception>
#include <mutex>

#include "base/Exception.h"
#include "base/Ptr.h"
#include "logging/Log.h"
#include "tasks/CancelException.h"
#include "tasks/Dispatch.h"
#include "tasks/Progress.h"
#include "tasks/ProgressMonitor.h"

namespace Vistrel {

namespace {

// The only record implementation. Its fields have a lock of their own; events fire without it.
class ProgressImpl final : public Progress {
public:
    explicit ProgressImpl(String title) { m_fields.title = std::move(title); }

    // An unfinished record ends itself: completed, or failed while an exception unwinds.
    ~ProgressImpl() override
    {
        m_autoAdvance.reset();
        if (state() != Active) {
            return;
        }
        try {
            if (std::uncaught_exceptions() > 0) {
                fail(Exception("Terminated due to exception"));
            } else {
                complete();
            }
        } catch (...) {
        }
    }

    String title() const override
    {
        std::lock_guard guard(m_fieldsMutex);
        return m_fields.title;
    }

    String text() const override
    {
        std::lock_guard guard(m_fieldsMutex);
        return m_fields.text;
    }

    double progress() const override
    {
        std::lock_guard guard(m_fieldsMutex);
        if (m_fields.state == Completed) {
            return 1.0;
        }
        return m_fields.base + (1.0 - m_fields.base) * m_fields.step;
    }

    State state() const override
    {
        std::lock_guard guard(m_fieldsMutex);
        return m_fields.state;
    }

    void setText(String const& text) override
    {
        {
            std::lock_guard guard(m_fieldsMutex);
            if (text == m_fields.text) {
                return;
            }
            m_fields.text = text;
        }
        changed.fire();
    }

    void setProgress(double step) override
    {
        {
            std::lock_guard guard(m_fieldsMutex);
            if (m_fields.state != Active || step == m_fields.step) {
                return;
            }
            m_fields.step = step;
        }
        changed.fire();
    }

    void complete() override
    {
        if (!transition(Completed)) {
            return;
        }
        completed.fire();
        changed.fire();
    }

    void cancel() override
    {
        if (!isCancelable() || !transition(Cancelled)) {
            return;
        }
        cancelled.fire();
        changed.fire();
    }

    void fail(std::exception const& error) override
    {
        if (dynamic_cast<CancelException const*>(&error) != nullptr) {
            cancel();
            return;
        }
        {
            std::lock_guard guard(m_fieldsMutex);
            if (m_fields.state == Failed) {
                return;
            }
            m_fields.state = Failed;
            m_fields.text = Format("{}", error.what());
        }
        failed.fire(error);
        changed.fire();
    }

    void advance(double share) override
    {
        {
            std::lock_guard guard(m_fieldsMutex);
            if (m_fields.state != Active) {
                return;
            }
            m_fields.base = m_fields.base + (1.0 - m_fields.base) * share;
        }
        changed.fire();
    }

    void autoAdvance(double seconds) override
    {
        m_autoAdvance.reset();
        if (seconds > 0.0) {
            double const share = 1.0 - std::pow(0.5, 1.0 / (10.0 * seconds));
            // The timer belongs to the record and goes before it, so `this` outlives it.
            m_autoAdvance = OnInterval([this, share] { advance(share); }, 0.1);
        }
    }

private:
    // Active to `to`; false when the record had already ended.
    bool transition(State to)
    {
        std::lock_guard guard(m_fieldsMutex);
        if (m_fields.state != Active) {
            return false;
        }
        m_fields.state = to;
        return true;
    }

    mutable std::mutex m_fieldsMutex;
    struct {
        String title;
        String text;
        State state = Active;
        double base = 0.0;
        double step = 0.0;
    } m_fields;
    std::shared_ptr<void> m_autoAdvance;
};

} // namespace

std::shared_ptr<Progress> Progress::Create(String const& title)
{
    return std::make_shared<ProgressImpl>(title);
}

template <>
Dependency<ProgressMonitor> Instantiate<ProgressMonitor>()
{
    class Implementation : public ProgressMonitor {
    public:
        // Keeps only a weak reference: the record's owners decide how long it lives.
        void insert(std::shared_ptr<Progress> record) override
        {
            if (!record) {
                return;
            }
            String const title = record->title();
            Log::Information("[Progress] {} - Started", title);
            auto lastText = std::make_shared<String>();
            std::weak_ptr<Progress> weakRecord = record;
            record->changed([weakRecord, lastText, title] {
                if (std::shared_ptr<Progress> alive = weakRecord.lock()) {
                    String const text = alive->text();
                    if (text != *lastText) {
                        *lastText = text;
                        Log::Information("[Progress] {} - {}", title, text);
                    }
                } else {
                    Log::Information("[Progress] {} - Done", title);
                }
            });
        }

        void show(String const& text, double) override
        {
            if (!text.empty()) {
                Log::Information("[Progress] {}", text);
            }
        }
    };
    return Dependency<ProgressMonitor>(Create<ProgressMonitor, Implementation>());
}

} // namespace Vistrel
