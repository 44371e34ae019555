#pragma once
// All message classes of the five wire schemas (namespace TavikGame::PB).
#include "Common.pb.h"
#include "CoreClient2Server.pb.h"
#include "MapClient2Server.pb.h"
#include "ServerPush.pb.h"
#include "TestClient2Server.pb.h"
