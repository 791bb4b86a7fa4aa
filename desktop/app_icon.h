#pragma once
// The window's icon: the menu entry's icon as a PNG, built into the executable so the
// window has it wherever the game runs from.

#include <span>

std::span<const unsigned char> appIconPng();
