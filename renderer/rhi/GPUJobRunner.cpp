/*
 * Queues jobs under a mutex and runs them from the front in executeJobs, which reports each
 * outcome through the promises stored in the queue entry. Enqueuing hands out the matching
 * futures, and a job whose tag is blocked gets JobAbortException in both promises instead of a
 * place in the queue. While a job runs, its entry is local to executeJobs; it then finishes,
 * fails, or goes back to the front to repeat. Callbacks run without the mutex held, so a job may
 * itself enqueue work or block tags.
 */
#include "rhi/GPUJobRunner.h"

#include "foundation/Log.h"
#include "rhi/RenderExecutor.h"

#include <algorithm>
#include <exception>

namespace vistrel::renderer::rhi {

namespace detail {

// Truncates toward zero: 1999 ns becomes 1 microsecond.
std::chrono::microseconds wholeMicroseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(duration);
}

// A promise that is already satisfied or has been moved from throws std::future_error here; it is
// logged, so aborting one promise does not prevent aborting the next.
template <typename Promise>
void setAbortIntoPromise(Promise& promise, const char* which)
{
    try {
        promise.set_exception(std::make_exception_ptr(IJobScheduler::JobAbortException()));
    } catch (const std::future_error& error) {
        PLOG_ERROR << "Future exception '" << error.what() << "' when setting exception in " << which << " promise.";
    }
}

} // namespace detail

// An empty clock is replaced by steady_clock, so m_clock can be called without a check.
GPUJobRunner::GPUJobRunner(Microseconds cpuBudget, Microseconds gpuBudget, RenderExecutor& executor, Clock clock)
    : m_executor(executor)
    , m_cpuBudget(cpuBudget)
    , m_gpuBudget(gpuBudget)
    , m_clock(clock ? std::move(clock) : Clock([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }))
{
}

GPUJobRunner::~GPUJobRunner() = default;

std::future<IJobScheduler::Microseconds> GPUJobRunner::enqueueUntimedJob(const Job& job, std::string_view name,
                                                                         unsigned long tag)
{
    return enqueue(job, false, name, std::nullopt, tag).first;
}

std::pair<std::future<IJobScheduler::Microseconds>, std::shared_future<IJobScheduler::Microseconds>>
GPUJobRunner::enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                              unsigned long tag)
{
    return enqueue(job, true, name, expectedGpuTime, tag);
}

std::pair<std::future<IJobScheduler::Microseconds>, std::shared_future<IJobScheduler::Microseconds>>
GPUJobRunner::enqueue(const Job& job, bool timed, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                      unsigned long tag)
{
    // The futures are taken before the entry is moved into the queue, and before the tag check, so
    // that a rejected job still returns futures, which then hold the abort exception.
    JobQueueEntry entry;
    std::future<Microseconds> cpuFuture = entry.cpuPromise.get_future();
    std::shared_future<Microseconds> gpuFuture = entry.gpuPromise.get_future().share();
    entry.gpuFuture = gpuFuture;

    std::unique_lock lock(m_queueMutex);
    if (isBlockedLocked(tag)) {
        // The entry is still local at this point, so waking its waiters does not need the mutex.
        lock.unlock();
        abortEntry(entry);
        return {std::move(cpuFuture), gpuFuture};
    }
    entry.job = job;
    entry.timed = timed;
    entry.tag = tag;
    // An untimed job carries no estimate and therefore counts as 0 against the GPU budget.
    entry.expectedGpuTime = timed ? expectedGpuTime : std::nullopt;
    entry.name = std::string(name);
    m_queue.push_back(std::move(entry));
    return {std::move(cpuFuture), gpuFuture};
}

// The caller must already hold m_queueMutex; it is not recursive, so locking it here would
// deadlock.
bool GPUJobRunner::isBlockedLocked(unsigned long tag) const
{
    return std::find(m_blockedTags.begin(), m_blockedTags.end(), tag) != m_blockedTags.end();
}

void GPUJobRunner::abortEntry(JobQueueEntry& entry)
{
    detail::setAbortIntoPromise(entry.cpuPromise, "CPU");
    detail::setAbortIntoPromise(entry.gpuPromise, "GPU");
}

// Blocking records the tag once, however often it is repeated, and removes the tag's waiting
// entries under the same lock, so no job of that tag can slip in between. A job that is running is
// not in the queue and runs to its end; executeJobs checks the tag again before putting it back.
void GPUJobRunner::setJobsBlocked(unsigned long tag, bool blocked)
{
    std::lock_guard lock(m_queueMutex);
    if (!blocked) {
        std::erase(m_blockedTags, tag);
        return;
    }
    if (!isBlockedLocked(tag)) {
        m_blockedTags.push_back(tag);
    }
    for (auto entry = m_queue.begin(); entry != m_queue.end();) {
        if (entry->tag == tag) {
            abortEntry(*entry);
            entry = m_queue.erase(entry);
        } else {
            ++entry;
        }
    }
}

size_t GPUJobRunner::getQueueLength() const
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

// Must be called from inside a catch handler, since std::current_exception is null elsewhere. Each
// promise has its own try block, so a failure on the CPU side still lets the GPU side receive the
// exception.
void GPUJobRunner::reportExceptionInPromises(JobQueueEntry* entry)
{
    const std::exception_ptr current = std::current_exception();
    try {
        entry->cpuPromise.set_exception(current);
    } catch (const std::future_error& error) {
        PLOG_ERROR << "Future exception '" << error.what() << "' when setting exception in CPU promise.";
    }
    try {
        entry->gpuPromise.set_exception(current);
    } catch (const std::future_error& error) {
        PLOG_ERROR << "Future exception '" << error.what() << "' when setting exception in GPU promise.";
    }
}

void GPUJobRunner::executeJobs()
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty()) {
            return;
        }
    }
    const std::chrono::nanoseconds callStart = m_clock();
    // With a budget of zero or less, no job starts and the queue stays as it is.
    if (m_cpuBudget <= Microseconds(0)) {
        return;
    }
    std::chrono::nanoseconds lastJobEnd = callStart;
    Microseconds startedExpected{0};
    bool jobFinishedInCall = false;

    while (true) {
        JobQueueEntry entry;
        {
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty()) {
                return;
            }
            JobQueueEntry& front = m_queue.front();
            const Microseconds expected = front.expectedGpuTime.value_or(Microseconds(0));
            // With a GPU budget of 1000 and two jobs expected to take 600 each, the first starts
            // and the second would reach 1200, so it waits for a later call. A job expected to
            // take 5000 still starts when it comes first, otherwise it would block the queue
            // forever.
            if (expected + startedExpected >= m_gpuBudget && jobFinishedInCall) {
                return;
            }
            if (isBlockedLocked(front.tag)) {
                return;
            }
            startedExpected += expected;
            // The running job leaves the queue, so that blocking its tag meanwhile cannot
            // remove it; it is put back in front when it asks to run again.
            entry = std::move(front);
            m_queue.pop_front();
        }

        bool runAgain = false;
        bool failed = false;
        try {
            if (entry.timed) {
                const unsigned int zone = m_executor.beginTimedZone();
                try {
                    runAgain = entry.job(m_executor);
                } catch (...) {
                    // Free the timer's zone; the job's own GPU promise receives the exception.
                    std::promise<Microseconds> discarded;
                    m_executor.endTimedZone(zone, std::move(discarded));
                    throw;
                }
                // The GPU promise leaves the entry here, to be fulfilled through the timer zone
                // rather than by this function.
                m_executor.endTimedZone(zone, std::move(entry.gpuPromise));
            } else {
                runAgain = entry.job(m_executor);
            }
        } catch (const std::exception& exception) {
            const char* text = exception.what();
            PLOG_ERROR << "Caught exception '" << (text != nullptr ? text : "(null)") << "' while executing job '"
                       << entry.name << "'.";
            reportExceptionInPromises(&entry);
            failed = true;
        } catch (...) {
            PLOG_ERROR << "Caught unhandled exception while executing job '" << entry.name << "'.";
            reportExceptionInPromises(&entry);
            failed = true;
        }

        // This one reading ends the current job and starts the next one's CPU time, so the work
        // between two jobs is charged to the later one.
        const std::chrono::nanoseconds now = m_clock();
        entry.runCount += 1;

        if (!failed && runAgain) {
            // firstRepeatTime is set when the first run ends and asks to repeat. If that was at 10
            // s, a run ending at 40.000 s is queued again, while one ending at 40.001 s and still
            // asking to repeat is dropped.
            const bool stuck = entry.runCount >= 2 && now - entry.firstRepeatTime >= StuckJobTime;
            if (stuck) {
                PLOG_WARNING << "Job '" << entry.name << "' has been in the queue for "
                             << (now - entry.firstRepeatTime).count() / 1'000'000 << "ms, has been repeated now "
                             << entry.runCount << " times and is probably stuck, it is removed from the queue.";
                // Dropped, not done: its waiters learn that it was aborted.
                detail::setAbortIntoPromise(entry.cpuPromise, "CPU");
                // Skips the success path below, which would otherwise set the CPU promise a second
                // time.
                failed = true;
            } else {
                // CPU time adds up over the runs, each truncated on its own: runs of 1500 ns and
                // 2700 ns give 1 + 2 = 3 microseconds.
                entry.cpuTime += detail::wholeMicroseconds(now - lastJobEnd);
                // A timed run has given its promise away, so the next run needs a new one. The GPU
                // future returned to the caller stays tied to the first run.
                entry.gpuPromise = std::promise<Microseconds>();
                entry.gpuFuture = entry.gpuPromise.get_future().share();
                if (entry.runCount == 1) {
                    entry.firstRepeatTime = now;
                }
                std::lock_guard lock(m_queueMutex);
                // The tag may have been blocked while the job ran outside the queue.
                if (isBlockedLocked(entry.tag)) {
                    abortEntry(entry);
                } else {
                    m_queue.push_front(std::move(entry));
                }
                // Returning is what defers the repeat; continuing the loop would pick the same job
                // from the front again at once.
                return;
            }
        }

        if (!failed) {
            try {
                entry.cpuPromise.set_value(entry.cpuTime + detail::wholeMicroseconds(now - lastJobEnd));
            } catch (const std::exception& exception) {
                PLOG_ERROR << "Could not set CPU Job duration because an error occurred while setting the value: "
                           << exception.what();
            }
        }
        jobFinishedInCall = true;
        lastJobEnd = now;
        // Checked after a job has ended, so a long job can overrun the CPU budget but no further
        // one starts.
        if (now - callStart >= m_cpuBudget) {
            return;
        }
    }
}

} // namespace vistrel::renderer::rhi
