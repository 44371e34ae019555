/*
 * Registers the host's type name for the managers' common base class.
 */
#include "Scripts/Manager/ManagerBase.h"

#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::ManagerBase, "TavikGame.ManagerBase");
