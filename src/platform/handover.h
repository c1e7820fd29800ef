// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work handed to another thread through the toolkit (a task given to a thread pool, an event
// posted to an object of another thread) is ordered by the toolkit's own locks. A thread
// sanitizer build of ours runs against Debian's Qt, which is not instrumented: the sanitizer
// cannot see those locks and takes what the receiving thread reads for a race. handOver(key)
// just before the hand-over and takeOver(key) where the other thread takes the work, with the
// same key, tell it of the order the toolkit keeps.
//
// The key is the object handed over, and the receiving side must come by it without reading
// the handed-over memory: a task's own `this`, an event passed as a parameter. One key per
// hand-over, so that nothing is ordered that the toolkit does not order. In every other build
// both are nothing.

#if defined(__SANITIZE_THREAD__)
#define TELLURIN_HANDOVER_SEEN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TELLURIN_HANDOVER_SEEN 1
#endif
#endif

#ifdef TELLURIN_HANDOVER_SEEN
#include <sanitizer/tsan_interface.h>
#endif

namespace tellurin {

// Everything this thread did so far happens before what follows takeOver(key) on another.
inline void handOver([[maybe_unused]] const void* key) {
#ifdef TELLURIN_HANDOVER_SEEN
    __tsan_release(const_cast<void*>(key));
#endif
}

inline void takeOver([[maybe_unused]] const void* key) {
#ifdef TELLURIN_HANDOVER_SEEN
    __tsan_acquire(const_cast<void*>(key));
#endif
}

} // namespace tellurin
