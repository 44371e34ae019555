namespace TavikGame { int LuaGenerateAnchor() { return 0; } }
