// Linked into the test programs of the sanitizer build only: the run-time's defaults there, under
// whatever ASAN_OPTIONS a run sets (scripts/test.sh sets the same for every program it starts).
// intercept_tls_get_addr=0: the run-time's record of each thread's blocks of a loaded library's
// thread-local storage guesses a block's extent from two words before it that glibc no longer
// writes; a block 16 bytes into a page (one small block in some hundred) hands the leak check at
// exit a range of garbage, and its tracer dies on it ("Tracer caught signal 11") after the test
// has passed. The guess never finds a real block with this glibc, so the leak check loses nothing.

extern "C" char const* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
