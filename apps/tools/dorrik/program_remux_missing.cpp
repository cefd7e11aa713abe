// Built while the program-stream multiplexer is not in the tree: the second
// way refuses every pair of streams as a failed multiplex and says why in the
// debug output.
#include "apps/tools/dorrik/program_remux.h"

RemuxResult RemultiplexProgram(const char*, const char*, const char*, HWND, UINT) {
  OutputDebugStringA("Dorrik: the program-stream multiplexer is not built into this program\n");
  return RemuxResult::Failed;
}
