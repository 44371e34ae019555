// tavik: the client's runner. See Runner.h for the command line.
#include "Scripts/Runner/Runner.h"

int main(int argc, char** argv) { return TavikGame::RunnerMain(argc, argv); }
