// The rule that keeps saved window rectangles on the screen.
#pragma once

#include "platform/framework/gdi_types.h"

// r when at least 10 x 10 pixels of it lie on a screen of that size, else
// all zero (no saved rectangle).
RECT KeepOnScreen(const RECT& r, int screenWidth, int screenHeight);
