#pragma once
// What a user of the resource system holds: a loader takes one reference on
// each record it stands for, loads them, hands the result to the caller's
// listener and gives the references back in Unload. Loaders come from object
// pools and return to them in Unload; a loader is not used after Unload.
//
// The caller's listener may be none: the caller then reads the records and
// GetAsset<T>() itself after a synchronous load.
//
// Main thread only.
#include "Core/Pool/IPool.h"
#include "Core/Res/Res.h"

namespace VornEngine::Core {

class ResLoader : public IPoolObject {
public:
    ~ResLoader() override = default;

    /// Loads at once, calls the caller's listener, returns success.
    virtual bool LoadSync() = 0;
    /// Starts loading; the caller's listener is called once when done.
    virtual void LoadAsync() = 0;
    /// Gives back the loader's references and returns it to its pool.
    virtual void Unload() = 0;
    /// From a record this loader listens to.
    virtual void OnReceiveNotification(bool ready, Res* res) = 0;

    /// The caller's listener (none when the caller gave none).
    const ResNotificationListener& listener() const { return m_listener; }

    bool isRecycled() const override { return m_isRecycled; }
    void SetRecycled(bool recycled) override { m_isRecycled = recycled; }

protected:
    ResLoader() = default;
    /// Calls the caller's listener (nothing when there is none).
    void NotifyListener(bool ready, Res* res) const {
        // A copy: the listener may unload this loader, which clears m_listener.
        const ResNotificationListener listener = m_listener;
        if (listener) listener(ready, res);
    }

    ResNotificationListener m_listener;

private:
    bool m_isRecycled = false;
};

} // namespace VornEngine::Core
