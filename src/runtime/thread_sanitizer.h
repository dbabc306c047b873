#pragma once

// Tells ThreadSanitizer of an ordering it cannot see, such as a hand-over through a library not
// built with it; no-ops in other builds.
#if defined(__SANITIZE_THREAD__)
#define VANTORY_TSAN_ENABLED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTORY_TSAN_ENABLED 1
#endif
#endif

#ifdef VANTORY_TSAN_ENABLED
extern "C" void __tsan_acquire(void* address); // NOLINT(bugprone-reserved-identifier)
extern "C" void __tsan_release(void* address); // NOLINT(bugprone-reserved-identifier)
// Writes before a release are visible to a thread that later acquires the same address.
#define VANTORY_TSAN_RELEASE(address) __tsan_release(address)
#define VANTORY_TSAN_ACQUIRE(address) __tsan_acquire(address)
#else
#define VANTORY_TSAN_RELEASE(address) static_cast<void>(address)
#define VANTORY_TSAN_ACQUIRE(address) static_cast<void>(address)
#endif
