// TRASSILO_ASSERT(condition): checks a precondition that a comment or an
// interface states ("index in range", "ready only"), so that a test or
// sanitizer build stops at the caller that breaks it instead of reading past
// an array.
//
// On in builds with the CMake option TRASSILO_ASSERT and in Debug builds: a
// false condition prints file, line and the condition and aborts. Off, the
// condition is not evaluated and costs nothing; it is only type-checked, so
// the two builds see the same code. Never use it to check input: what a user
// or a file can get wrong gets a message, not an abort.
#pragma once

#ifdef TRASSILO_ASSERTIONS

#include <cstdio>
#include <cstdlib>

namespace TrassiloAssert {
[[noreturn]] inline void Fail(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: broken contract: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
} // namespace TrassiloAssert

#define TRASSILO_ASSERT(condition)                                                                           \
    ((condition) ? static_cast<void>(0) : ::TrassiloAssert::Fail(#condition, __FILE__, __LINE__))

#else

#define TRASSILO_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))

#endif
