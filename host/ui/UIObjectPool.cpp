/*
 * Hands out UI objects by url, the most recently returned one first, and builds a new one through
 * UIPackage when none is waiting. A returned object is detached but not reset here, so
 * initCallback is the place to restore its state.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIObjectPool.h"

#include "host/ui/UIComponent.h"
#include "host/ui/UIObjectFactory.h"
#include "host/ui/UIPackage.h"

namespace Host {

std::shared_ptr<UIObject> UIObjectPool::GetObject(const std::string& url) {
    std::shared_ptr<UIObject> obj;
    auto it = m_pool.find(url);
    if (it != m_pool.end() && !it->second.empty()) {
        obj = std::move(it->second.back());
        it->second.pop_back();
    } else {
        obj = UIPackage::CreateObjectFromURL(url);
    }
    if (obj && initCallback) initCallback(*obj);
    return obj;
}

void UIObjectPool::ReturnObject(std::shared_ptr<UIObject> obj) {
    if (!obj) return;
    if (auto* p = obj->parent()) p->RemoveChild(obj.get());
    // CreateObjectFromURL sets this key to the package-name/item-name form of the url.
    m_pool[obj->resourceURL].push_back(std::move(obj));
}

int UIObjectPool::count() const {
    int n = 0;
    for (const auto& [_, v] : m_pool) n += static_cast<int>(v.size());
    return n;
}

} // namespace Host
