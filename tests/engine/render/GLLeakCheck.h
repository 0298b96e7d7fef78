#pragma once
// Mesa's drivers leak a little at exit, from code that is unloaded by then (so nothing can be
// suppressed by name). Tests that open GL stop leak tracking for their own process; every
// other sanitizer check stays on.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
inline void IgnoreDriverLeaks() {
  __lsan_disable();
}
#else
inline void IgnoreDriverLeaks() {}
#endif
