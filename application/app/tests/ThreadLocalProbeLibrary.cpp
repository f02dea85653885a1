// A loaded library with a small thread-local variable: each thread that touches it gets a block of
// the library's thread-local storage of its own, allocated when it first does (SanitizedExitTest).

extern "C" long* vistrelTouchThreadLocalProbe()
{
    static thread_local long value = 0;
    ++value;
    return &value;
}
