// Brastow: joins one audio and one video stream into one multiplexed file.
#include "apps/tools/brastow/brastow_app.h"

CMultiplexerApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
