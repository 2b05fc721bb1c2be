#pragma once
// QUOREL_ASAN is defined in a build with AddressSanitizer: its shadow memory takes more
// address space than the limits some tests set to show what a channel really costs.

#if defined(__SANITIZE_ADDRESS__)
#define QUOREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOREL_ASAN 1
#endif
#endif
