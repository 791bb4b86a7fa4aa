#pragma once
// The check every page address of the desktop host passes, from the command line and
// from host.conf alike, before it can reach the system's URL opener.

#include <cstddef>
#include <string_view>

// Longer than any page address a browser keeps.
inline constexpr std::size_t kMaxWebAddressBytes = 2048;

// True for an http:// or https:// address with something after the scheme, no spaces
// or control characters, and at most kMaxWebAddressBytes bytes.
bool isWebAddress(std::string_view text);
