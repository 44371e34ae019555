namespace TavikGame { int RunnerAnchor() { return 0; } }
