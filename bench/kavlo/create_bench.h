// kavlo_bench create: a project made from pieces of one source and written
// by Create movie, timed by stage.
#pragma once

int CreateBenchMain(int argc, char** argv);
