// Built while the video codec is not in the tree: there are no tables to set
// up, and the programs' extraction paths that re-encode are not built either.
#include "apps/tools/common/video_codec_tables.h"

void StartVideoCodecTables() {}
void StopVideoCodecTables() {}
