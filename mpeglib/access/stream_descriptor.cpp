/*
 * Defines the process-wide last-error word that FailWith overwrites with each failure.
 */
#include "mpeglib/access/stream_descriptor.h"

MPEGErrorCode LibraryLastError = 0;
