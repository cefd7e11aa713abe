// The suite's export macros. Shared libraries build with hidden visibility;
// only what is marked here is exported.
#pragma once

// A C function exported under its plain name.
#define TESBA_EXPORT extern "C" __attribute__((visibility("default")))

// A C++ class, function or object exported under its C++ name.
#define TESBA_VISIBLE __attribute__((visibility("default")))
