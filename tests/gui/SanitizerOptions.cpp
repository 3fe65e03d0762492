// The sanitizers' settings for the widget tests of a sanitized build. Built
// into the test program, so that a run by hand, a run by ctest and the listing
// of the tests at build time all get them.

// A few tests refuse memory on purpose by asking for far more than any machine
// has (a name of 2^60 characters): the program must see the refusal as
// std::bad_alloc, as it does without the sanitizer, not an abort. Every other
// finding still ends the run.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

// What system libraries keep until the end: see the file for each entry.
extern "C" const char *__lsan_default_options() { return "suppressions=" TRASSILO_LSAN_SUPPRESSIONS; }
