#pragma once

// Thread priorities as five steps of the calling thread's scheduling policy: with min and max
// the policy's lowest and highest priority and mid = (min + max) / 2 (integer divisions),
// step 0 = min, 1 = (min + mid) / 2, 2 = mid, 3 = (mid + max) / 2, 4 = max.
// A time-shared policy (the usual one, with a single static priority) steps the thread's nice
// value instead: step 0 the nicest (19), step 1 halfway from the process's value to it, the
// upper steps the process's own value (a thread is never raised above its process).
enum class VistrelThreadPriority : int {
    Lowest = 0,
    Low = 1,
    Normal = 2,
    High = 3,
    Highest = 4,
};

// Sets the calling thread's priority to the step of its current scheduling policy, keeping the
// policy. When the policy cannot be read the priority is left as it is. Never throws.
void SetCurrentThreadPriority(VistrelThreadPriority priority) noexcept;

// The priority value of a step for a policy (the ladder above); exposed for tests.
int ThreadPriorityForPolicy(int policy, VistrelThreadPriority priority) noexcept;

// The nice value of a step under a time-shared policy, for a process of nice value processNice.
int NiceValueFor(int processNice, VistrelThreadPriority priority) noexcept;
