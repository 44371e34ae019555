#pragma once
// Objects kept for reuse by the url they were made from. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/UIObjectBase.h"

namespace Host {

class UIObjectPool {
public:
    /// Runs on every object GetObject hands out, made or reused.
    std::function<void(UIObject& obj)> initCallback;
    std::shared_ptr<UIObject> GetObject(const std::string& url);
    void ReturnObject(std::shared_ptr<UIObject> obj);
    int count() const;
    void Clear() { m_pool.clear(); }

private:
    std::map<std::string, std::vector<std::shared_ptr<UIObject>>> m_pool;
};

} // namespace Host
