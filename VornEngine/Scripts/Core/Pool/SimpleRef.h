#pragma once
// A plain reference count with a hook for the moment it drops to zero.
// Main thread only (no synchronisation).
namespace VornEngine::Ref {

class IRef {
public:
    virtual ~IRef() = default;
    virtual int refCount() const = 0;
    virtual void Retain() = 0;
    virtual void Release() = 0;
};

class SimpleRef : public IRef {
public:
    /// The count (starts at 0).
    int refCount() const override { return m_refCount; }
    /// count + 1.
    void Retain() override { ++m_refCount; }
    /// count - 1; OnZeroRef when it went from 1 to 0. Releasing below zero
    /// only makes the count negative.
    void Release() override {
        --m_refCount;
        if (m_refCount == 0) OnZeroRef();
    }
    /// True when the count is 0.
    bool isRefZero() const { return m_refCount == 0; }

protected:
    /// Run when the count drops from 1 to 0; empty in the base.
    virtual void OnZeroRef() {}

private:
    int m_refCount = 0;
};

} // namespace VornEngine::Ref
