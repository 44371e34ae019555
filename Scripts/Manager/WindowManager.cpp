/*
 * Gives the host the window manager's type name; its operations are inline in the header.
 */
#include "Scripts/Manager/WindowManager.h"

#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::WindowManager, "TavikGame.WindowManager");
