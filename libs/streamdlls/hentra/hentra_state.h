// Library-wide state of Hentra: the error word and the cancel flag that the
// conversion and the transport multiplex share.
#pragma once

#include "libs/streamdlls/bitbuffer/conversion_state.h"

namespace hentra {
extern ConversionState g_state;
}  // namespace hentra
