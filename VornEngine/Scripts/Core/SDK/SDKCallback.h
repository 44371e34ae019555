#pragma once
// The platform callback queue. Channels report on whatever thread their
// outside service uses; Broadcast queues the record (any thread), and the game
// root runs the pump, OnUpdate, once per frame on the main thread, which hands
// at most one record to the listeners of its kind.
//
// The listener table and the queue are class-wide, made when the class is
// first used, and live to the end of the process. The component on
// "VornEngine/SDKCallback" only gives the game root something to run the pump
// on; it carries no state.
//
// Threads: Broadcast from any thread (it reads the table under the table's
// lock and enqueues under the queue's producer lock). AddListener,
// RemoveListener, Clean and the pump on the main thread. Handlers always run
// on the main thread, over a snapshot of their list, so a handler may add or
// remove listeners (from the next record on).
#include <memory>

#include "Core/Net/DoubleQueue.h"
#include "Core/SDK/SDKCallbackInfo.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

/// The kind of a callback (32-bit values).
enum class SDKCallbackEvent : std::int32_t { LOGIN = 0, PAY = 1, DNA = 2, COMMON = 3 };

// Handlers: a function with or without a bound object (Host::Callback: same
// object and member compare equal), taking the record of its kind.
using LoginSDKCallbackEventHandler = Host::Callback<void(std::shared_ptr<LoginCallbackInfo> callbackInfo)>;
using PaySDKCallbackEventHandler = Host::Callback<void(std::shared_ptr<PayCallbackInfo> callbackInfo)>;
using DNASDKCallbackEventHandler = Host::Callback<void(std::shared_ptr<DNACallbackInfo> callbackInfo)>;
using SDKCommonCallbackEventHandler = Host::Callback<void(std::shared_ptr<CommonCallbackInfo> callbackInfo)>;

class SDKCallback : public ComponentSingleton<SDKCallback> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SDKCallback"};

    /// One queued record.
    struct CallbackItem {
        SDKCallbackEvent eventType = SDKCallbackEvent::LOGIN;
        std::shared_ptr<SDKCallbackInfo> callbackInfo;
    };

    SDKCallback();

    /// Appends the handler to the list of `eventType` (made empty when the
    /// table has no entry yet); no duplicate check. The handler's type is not
    /// checked against `eventType`: a list of the wrong type is simply never
    /// called. Throws Host::CallbackKindMismatch when the list already holds
    /// handlers of another type.
    static void AddListener(SDKCallbackEvent eventType, const LoginSDKCallbackEventHandler& callback);
    static void AddListener(SDKCallbackEvent eventType, const PaySDKCallbackEventHandler& callback);
    static void AddListener(SDKCallbackEvent eventType, const DNASDKCallbackEventHandler& callback);
    static void AddListener(SDKCallbackEvent eventType, const SDKCommonCallbackEventHandler& callback);

    /// Removes the last handler equal to `callback` from the list of
    /// `eventType`; the entry stays, possibly empty. Nothing without an entry.
    static void RemoveListener(SDKCallbackEvent eventType, const LoginSDKCallbackEventHandler& callback);
    static void RemoveListener(SDKCallbackEvent eventType, const PaySDKCallbackEventHandler& callback);
    static void RemoveListener(SDKCallbackEvent eventType, const DNASDKCallbackEventHandler& callback);
    static void RemoveListener(SDKCallbackEvent eventType, const SDKCommonCallbackEventHandler& callback);

    /// Queues the record; dropped when `eventType` has never had a listener.
    /// Any thread.
    static void Broadcast(SDKCallbackEvent eventType, std::shared_ptr<SDKCallbackInfo> callbackInfo);

    /// The pump (run by the game root once per frame): takes at most one
    /// record and calls the handlers of its kind with it (the record as the
    /// kind's record type, or null when it is of another type). Records of a
    /// kind without handlers, with handlers of the wrong type, or of an
    /// unknown kind are dropped. A handler that throws ends the delivery
    /// (logged); the record is not delivered again.
    void OnUpdate();
    /// The pump without the component (the same class-wide queue).
    static void Pump();

    /// Empties the listener table and both sides of the queue.
    static void Clean();

    /// True when a record waits in the queue. Main thread.
    static bool HasPending();
};

} // namespace VornEngine::Core
