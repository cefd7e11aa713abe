// The video codec's process-wide tables, which the programs that encode set
// up at start (decoder first, then encoder) and release at exit.
#pragma once

void StartVideoCodecTables();
void StopVideoCodecTables();
