// Kavlo: cuts and assembles MPEG streams.
#include "apps/editor/kavlo_app.h"

CKavloApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
