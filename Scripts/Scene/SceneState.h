#pragma once
namespace TavikGame {

/// Where a logical scene is: Inactive from creation, Loading between Load and
/// EnterScene, Active while current.
enum class SceneState : int { Loading = 0, Active = 1, Inactive = 2 };

/// How SceneManager::LoadScene switches: None at once, Normal through the
/// loader scene and its progress window.
enum class LoaderStyle : int { None = 0, Normal = 1 };

} // namespace TavikGame
