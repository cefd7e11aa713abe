// Quillan: encodes AVI files into MPEG video, audio, system and program streams.
#include "apps/encoder/quillan_app.h"

CQuillanApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
