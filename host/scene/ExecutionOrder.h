#pragma once
// The one update order of the frame. Every ScriptBehaviour class has a slot;
// within each phase of a frame (Start, FixedUpdate, Update, LateUpdate, OnGUI)
// behaviours run by ascending slot, and within one slot in the order their
// components were created.
//
// A class declares its slot with a static member that the scene system reads
// when the component is added (by AddComponent, a factory or a scene load):
//
//     class TCPSession : public Host::ScriptBehaviour {
//     public:
//         static constexpr int executionOrder = Host::ExecutionOrder::Session;
//     };
//
// Classes without the member run in Default (0).
//
// | slot          | value | who                                                     |
// |---------------|-------|---------------------------------------------------------|
// | Session       | -100  | the game-server session: socket pump, session events     |
// | GameRoot      |    0  | the game root and its managers (the default slot)        |
// | Platform      |   10  | platform services pumped after the game root             |
// | LateMap       |   50  | map views that must see the game root's frame first      |
// | ActionRunner  |  100  | per-frame actions and tweens                             |
// | Audio         |  110  | the audio system                                         |
// | HotUpdate     |  120  | the hot-update procedure                                 |
// | ScriptLooper  | 1000  | the script host's frame, late and fixed-step beats       |
//
// Because LateUpdate is a phase of its own, the game root's late update (the
// map's) runs after every slot's Update and before the script looper's late beat.
namespace Host::ExecutionOrder {

inline constexpr int Session = -100;
inline constexpr int GameRoot = 0;
inline constexpr int Default = 0;
inline constexpr int Platform = 10;
inline constexpr int LateMap = 50;
inline constexpr int ActionRunner = 100;
inline constexpr int Audio = 110;
inline constexpr int HotUpdate = 120;
inline constexpr int ScriptLooper = 1000;

/// The slot a class declares through `static constexpr int executionOrder`, or Default.
template <class T>
constexpr int Of() {
    if constexpr (requires { T::executionOrder; }) return T::executionOrder;
    else return Default;
}

} // namespace Host::ExecutionOrder
