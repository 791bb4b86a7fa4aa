#pragma once
// The check every page address of the desktop host passes, from the command line and
// from host.conf alike, before it can reach the system's URL opener.

#include <string_view>

// True for an http:// or https:// address with something after the scheme and no
// spaces or control characters.
bool isWebAddress(std::string_view text);
