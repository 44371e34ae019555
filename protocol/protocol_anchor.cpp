namespace TavikGame::PB { int ProtocolLibraryAnchor() { return 0; } }
