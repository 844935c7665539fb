// SPDX-License-Identifier: GPL-3.0-or-later
// Whether this build runs under AddressSanitizer, which needs room the product's limits do not give.
#pragma once

namespace vorundel {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace vorundel
