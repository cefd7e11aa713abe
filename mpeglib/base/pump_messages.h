// Keeps the windows of the calling thread alive during a long computation.
#pragma once

// Dispatches every pending message of the thread. A WM_QUIT found on the way
// is posted again (same exit code) and ends the pump, so the outer loop sees it.
void PumpMessages();
