#include "Scripts/Manager/ProtocolWaitManager.h"

#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::ProtocolWaitManager, "TavikGame.ProtocolWaitManager");

namespace TavikGame {

void ProtocolWaitManager::ShowModalWaiting(int id) { m_calls.push_back({CallKind::Show, id}); }

void ProtocolWaitManager::CloseModalWaiting(int id) { m_calls.push_back({CallKind::Close, id}); }

} // namespace TavikGame
