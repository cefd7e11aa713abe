// Dorrik: converts MPEG-2 program streams to transport streams and back.
#include "apps/tools/dorrik/dorrik_app.h"

CTranscodeApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
