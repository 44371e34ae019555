/*
 * Moves records from reporting threads to typed listeners through one shared table and one queue.
 * Broadcast checks the table and enqueues; Pump later dequeues, copies the matching handler list
 * and lets Deliver restore the record's concrete type. The public listener overloads differ only
 * in handler type and share Add and Remove. A listener must have been added before a broadcast, or
 * the record never enters the queue.
 */
#include "Core/SDK/SDKCallback.h"

#include <exception>
#include <map>
#include <mutex>

#include "host/Log.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::SDKCallback, "VornEngine.Core.SDKCallback");
HOST_TYPE_NAME(VornEngine::Core::LoginSDKCallbackEventHandler, "VornEngine.Core.LoginSDKCallbackEventHandler");
HOST_TYPE_NAME(VornEngine::Core::PaySDKCallbackEventHandler, "VornEngine.Core.PaySDKCallbackEventHandler");
HOST_TYPE_NAME(VornEngine::Core::DNASDKCallbackEventHandler, "VornEngine.Core.DNASDKCallbackEventHandler");
HOST_TYPE_NAME(VornEngine::Core::SDKCommonCallbackEventHandler, "VornEngine.Core.SDKCommonCallbackEventHandler");

namespace VornEngine::Core {

namespace {

struct CallbackState {
    // Guards eventDic alone; the queue is used outside this lock.
    std::mutex tableLock;  // Broadcast reads the table from any thread
    std::map<SDKCallbackEvent, Host::AnyChain> eventDic;
    DoubleQueue<SDKCallback::CallbackItem> callbackItemQueue{16};
};

CallbackState& State() {
    // A function-local static is built on first use, and C++ makes that thread-safe, so a first
    // call from a channel's thread is fine.
    static CallbackState state;
    return state;
}

void Add(SDKCallbackEvent eventType, const Host::AnyCallback& callback) {
    CallbackState& s = State();
    std::lock_guard lock(s.tableLock);
    // Indexing creates the entry, and its presence is what Broadcast tests. Removing the last
    // handler leaves the entry, so such records still queue and are dropped in Deliver.
    s.eventDic[eventType].Add(callback);
}

void Remove(SDKCallbackEvent eventType, const Host::AnyCallback& callback) {
    if (callback.IsNull()) return;
    CallbackState& s = State();
    std::lock_guard lock(s.tableLock);
    auto it = s.eventDic.find(eventType);
    if (it == s.eventDic.end()) return;
    // A handler of another type than the list's is not in it.
    if (!it->second.IsNull() && !(*it->second.Kind() == *callback.Kind())) return;
    it->second.Remove(callback);
}

template <class Info>
void Deliver(const Host::AnyChain& chain, const std::shared_ptr<SDKCallbackInfo>& info) {
    const auto* handlers = chain.TryGet<void(std::shared_ptr<Info>)>();
    if (!handlers || handlers->IsNull()) return;
    // The cast yields null on a type mismatch and the handlers still run: a LoginCallbackInfo
    // broadcast as PAY reaches the pay handlers as null, so they must check.
    handlers->Invoke(std::dynamic_pointer_cast<Info>(info));
}

} // namespace

SDKCallback::SDKCallback() = default;

void SDKCallback::AddListener(SDKCallbackEvent eventType, const LoginSDKCallbackEventHandler& callback) {
    Add(eventType, callback);
}
void SDKCallback::AddListener(SDKCallbackEvent eventType, const PaySDKCallbackEventHandler& callback) {
    Add(eventType, callback);
}
void SDKCallback::AddListener(SDKCallbackEvent eventType, const DNASDKCallbackEventHandler& callback) {
    Add(eventType, callback);
}
void SDKCallback::AddListener(SDKCallbackEvent eventType, const SDKCommonCallbackEventHandler& callback) {
    Add(eventType, callback);
}

void SDKCallback::RemoveListener(SDKCallbackEvent eventType, const LoginSDKCallbackEventHandler& callback) {
    Remove(eventType, callback);
}
void SDKCallback::RemoveListener(SDKCallbackEvent eventType, const PaySDKCallbackEventHandler& callback) {
    Remove(eventType, callback);
}
void SDKCallback::RemoveListener(SDKCallbackEvent eventType, const DNASDKCallbackEventHandler& callback) {
    Remove(eventType, callback);
}
void SDKCallback::RemoveListener(SDKCallbackEvent eventType, const SDKCommonCallbackEventHandler& callback) {
    Remove(eventType, callback);
}

void SDKCallback::Broadcast(SDKCallbackEvent eventType, std::shared_ptr<SDKCallbackInfo> callbackInfo) {
    CallbackState& s = State();
    {
        std::lock_guard lock(s.tableLock);
        if (!s.eventDic.count(eventType)) return;
    }
    s.callbackItemQueue.Enqueue(CallbackItem{eventType, std::move(callbackInfo)});
}

void SDKCallback::OnUpdate() { Pump(); }

void SDKCallback::Pump() {
    CallbackState& s = State();
    // Swapping only once the read side is empty keeps arrival order. With A and B queued, the
    // first pump swaps and delivers A; if C arrives now, the second pump delivers B without a
    // swap, and the third swaps and delivers C.
    if (s.callbackItemQueue.IsEmpty()) s.callbackItemQueue.Swap();
    if (s.callbackItemQueue.IsEmpty()) return;
    CallbackItem item = s.callbackItemQueue.Dequeue();
    Host::AnyChain chain;
    {
        std::lock_guard lock(s.tableLock);
        auto it = s.eventDic.find(item.eventType);
        if (it == s.eventDic.end()) return;
        // Handlers run after the lock is released. std::mutex is not recursive, so a handler
        // calling AddListener under it would lock it twice.
        chain = it->second;  // a snapshot: handlers may change the table
    }
    try {
        switch (item.eventType) {
        case SDKCallbackEvent::LOGIN: Deliver<LoginCallbackInfo>(chain, item.callbackInfo); break;
        case SDKCallbackEvent::PAY: Deliver<PayCallbackInfo>(chain, item.callbackInfo); break;
        case SDKCallbackEvent::DNA: Deliver<DNACallbackInfo>(chain, item.callbackInfo); break;
        case SDKCallbackEvent::COMMON: Deliver<CommonCallbackInfo>(chain, item.callbackInfo); break;
        default: break;
        }
    } catch (const std::exception& e) {
        Host::Debug::LogException(std::string("[SDKCallback] a listener failed: ") + e.what());
    } catch (...) {
        Host::Debug::LogException("[SDKCallback] a listener failed");
    }
}

void SDKCallback::Clean() {
    CallbackState& s = State();
    {
        std::lock_guard lock(s.tableLock);
        // With the entries gone, later broadcasts are dropped until a listener is added again.
        s.eventDic.clear();
    }
    s.callbackItemQueue.Clear();
}

bool SDKCallback::HasPending() {
    CallbackState& s = State();
    if (!s.callbackItemQueue.IsEmpty()) return true;
    // This query can change the queue: it brings waiting records to the read side, where the next
    // Pump finds them in the same order.
    s.callbackItemQueue.Swap();
    return !s.callbackItemQueue.IsEmpty();
}

} // namespace VornEngine::Core
