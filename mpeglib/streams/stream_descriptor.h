// Moved below the reading buffer; this name stays for code written before.
#pragma once

#include "mpeglib/access/stream_descriptor.h"
