#pragma once
// What both singleton families implement: a hook run once when the singleton
// is made, and the operation that ends it.

namespace VornEngine {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    /// Run once, right after the singleton has been made.
    virtual void InitializeSingleton() = 0;
    /// Ends the singleton (what that means is up to each family).
    virtual void Dispose() = 0;
};

} // namespace VornEngine
