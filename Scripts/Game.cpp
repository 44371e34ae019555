namespace TavikGame { int GameLibraryAnchor() { return 0; } }
