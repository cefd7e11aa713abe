// Library-wide state of Hentra: the error word and the cancel flag that the
// conversion and the transport multiplex share.
#pragma once

#include <cstdint>

namespace hentra {
extern volatile int32_t g_cancel;
extern uint16_t g_error;
}  // namespace hentra
