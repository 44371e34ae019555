#pragma once
// One cached loadable item: a bundle file (BundleRes), an asset inside a
// bundle (AssetRes) or a built-in resource (ResourceRes). Records are shared
// through ResCache and reference-counted: every successful ResCache::Get adds
// one reference, Release takes one away, and the release that brings the
// count to zero unloads the record, removes it from the cache and hands it
// back to its object pool. Users normally go through a loader
// (AssetBundleLoader, ResourceLoader) instead of touching records.
//
// Lives of a record. A pooled record is used again for other keys, so each
// time it leaves its pool it starts a new life with a new generation number.
// Work that was started in an earlier life (an asynchronous load still queued
// or running when the count reached zero) recognises that its life is over:
// its result is unloaded, nobody is notified, and the run queue still gets
// its slot back. A record reaches zero once per life: a stray Release after
// that changes nothing but the count, and never takes a newer record of the
// same key out of the cache. A holder keeps the life it took its reference
// in and gives it back with Release(life): once the record has been handed
// out again, such a late release is ignored (with a warning) instead of
// counting against the new life's users.
//
// Listeners: ResNotificationListener(ready, res), identified by target object
// and method (Callback::Bind / BindWeak), called in the order added over a
// snapshot, so adding or removing one while a notification runs changes the
// next notification, not this one.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Pool/IPool.h"
#include "Core/Pool/SimpleRef.h"
#include "Core/Res/ResData.h"
#include "Core/Routine/RunAsync.h"
#include "host/CallbackChain.h"
#include "host/bundle/Asset.h"
#include "host/bundle/AssetBundle.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

class Res;
struct ResRunAccess;

/// A listener of a record's loads: (ready, the record that finished).
using ResNotificationListener = Host::Callback<void(bool, Res*)>;

class Res : public Ref::IRef, public IPoolObject, public IRunAsyncObject, public std::enable_shared_from_this<Res> {
public:
    ~Res() override = default;
    Res(const Res&) = delete;
    Res& operator=(const Res&) = delete;

    const std::string& assetName() const { return m_assetName; }
    const std::string& bundleName() const { return m_bundleName; }
    ResState state() const { return m_state; }
    ResType type() const { return m_type; }
    /// The loaded asset, or none.
    const std::shared_ptr<Host::Asset>& asset() const { return m_asset; }
    /// The loaded bundle (an asset record borrows its bundle record's), or none.
    const std::shared_ptr<Host::AssetBundle>& assetBundle() const { return m_assetBundle; }
    /// The loaded asset when it is a T (Host::TextAsset, Host::Texture2D, ...), else none.
    template <class T>
    std::shared_ptr<T> GetAsset() const { return std::dynamic_pointer_cast<T>(m_asset); }

    // IRef
    int refCount() const override { return m_refCount; }
    /// count + 1.
    void Retain() override { ++m_refCount; }
    /// count - 1; at 0 or below, the first time in this life, OnZeroRef
    /// (unload, leave the cache, back to the pool).
    void Release() override;
    /// One user of the life `life` lets go: Release() while `life` is the
    /// current life; a release of an earlier life (the record has since been
    /// recycled and perhaps handed out again) is logged as a warning and
    /// changes nothing.
    void Release(std::uint64_t life);

    /// Loads at once; true when the record is Ready afterwards.
    virtual bool LoadSync() = 0;
    /// Starts loading; the listeners hear the result once.
    virtual void LoadAsync() = 0;
    /// One user lets go (the same as Release).
    virtual void Unload() = 0;

    /// Adds a listener; a null one is ignored.
    void AddNotification(const ResNotificationListener& listener);
    /// Removes the last listener equal to this one; ignored when null or absent.
    void RemoveNotification(const ResNotificationListener& listener);
    /// Listeners currently registered.
    std::size_t notificationCount() const { return m_notificationListener.Count(); }

    /// The number of the record's current life (changes each time it leaves its pool).
    std::uint64_t generation() const { return m_generation; }

    // IPoolObject
    bool isRecycled() const override { return m_isRecycled; }
    void SetRecycled(bool recycled) override { m_isRecycled = recycled; }

    // IRunAsyncObject: the load of the current life.
    Host::Routine AsyncRun(IRunAsync* runner) override { return RunLoad(runner, m_generation); }

protected:
    Res() = default;

    /// Unloads and recycles; run once per life when the count reaches zero.
    virtual void OnZeroRef() = 0;
    /// The asynchronous load, started by the run queue for the life `generation`.
    /// It must call runner->OnRunAsync() exactly once, also when that life is over.
    virtual Host::Routine RunLoad(IRunAsync* runner, std::uint64_t generation) = 0;

    /// Calls the listeners with (ready, this record).
    void Notification(bool ready);
    /// Starts a new life: names and type from the key, state Waiting, asset
    /// and bundle cleared, count 0, no listeners, a new generation.
    void BeginLife(const ResData& data);
    /// True while `generation` is this record's life and it has not reached zero.
    bool IsCurrentLife(std::uint64_t generation) const { return generation == m_generation && !m_zeroReached; }
    /// Queues this life's load on RunAsync. False when there is no run queue
    /// (no engine running), in which case nothing was queued.
    bool PushToRunAsync();
    /// Takes this record's key out of the cache, only when the entry is this record.
    void RemoveFromCache();
    /// The key this record is stored under.
    ResData KeyData() const;
    /// Destroys a loaded asset through the host's single-asset unload, unless
    /// it is a scene-object template (those go with their bundle).
    static void UnloadSingleAsset(const std::shared_ptr<Host::Asset>& asset);
    /// After a stale load: destroys `loaded` unless a live cached record holds
    /// that same object.
    void DiscardStaleAsset(const std::shared_ptr<Host::Asset>& loaded) const;
    /// LoadAsync of a single-asset record (a bundle's asset, a built-in
    /// resource): Ready tells the listeners at once; Loading waits for the load
    /// under way; otherwise, when `prepare` finds what the load needs, the
    /// state becomes Loading and this life's load is queued. When it does not,
    /// or there is no run queue, the state is Failed and the listeners are told.
    void StartAssetLoad(const std::function<bool()>& prepare);
    /// The start of a queued single-asset load (RunLoad): false when the run
    /// ends here, its run-queue slot freed: the life is over, or the asset was
    /// loaded synchronously while the load waited in the queue (the listeners
    /// are told of success).
    bool ContinueQueuedAssetLoad(IRunAsync* runner, std::uint64_t generation);
    /// Ends an asynchronous asset load that `request` delivered for the life
    /// `generation`: a stale load is discarded; otherwise the pending request
    /// is cleared, the asset kept, the state set and the listeners told. Frees
    /// the run-queue slot either way.
    template <class Request>
    void FinishAssetLoad(IRunAsync* runner, std::uint64_t generation, std::shared_ptr<Request>& pending,
                         const std::shared_ptr<Request>& request) {
        std::shared_ptr<Host::Asset> loaded = request->asset();
        if (!IsCurrentLife(generation)) {
            DiscardStaleAsset(loaded);
            runner->OnRunAsync();
            return;
        }
        if (pending == request) pending.reset();
        if (loaded) m_asset = loaded;
        const bool ready = m_asset != nullptr;
        m_state = ready ? ResState::Ready : ResState::Failed;
        runner->OnRunAsync();
        Notification(ready);
    }

    std::string m_assetName;
    std::string m_bundleName;
    ResState m_state = ResState::Waiting;
    ResType m_type = ResType::Bundle;
    std::shared_ptr<Host::Asset> m_asset;
    std::shared_ptr<Host::AssetBundle> m_assetBundle;
    std::int32_t m_refCount = 0;
    Host::CallbackChain<void(bool, Res*)> m_notificationListener;

private:
    friend struct ResRunAccess;
    std::uint64_t m_generation = 0;
    bool m_zeroReached = false;
    bool m_isRecycled = false;
};

} // namespace VornEngine::Core
