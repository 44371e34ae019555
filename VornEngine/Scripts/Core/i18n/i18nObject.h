#pragma once
// A stored reference to one localized text: a language model and a key in it,
// as table cells hold them ("3:12"). Its text is looked up anew on every read,
// in the language chosen at start-up.
#include <cstdint>
#include <memory>
#include <string>

namespace VornEngine::Core {

class i18nObject {
public:
    i18nObject(std::int32_t model, std::int32_t key) : m_model(model), m_key(key) {}

    std::int32_t model() const { return m_model; }
    std::int32_t key() const { return m_key; }

    /// The localized text, i18n::Get(model, key). Main thread.
    std::string ToString() const;

    /// The text of a reference that may be absent (an empty table cell): the
    /// empty text for none, otherwise ToString(). Main thread.
    static std::string TextOf(const std::shared_ptr<i18nObject>& reference) {
        return reference ? reference->ToString() : std::string();
    }

private:
    std::int32_t m_model;
    std::int32_t m_key;
};

} // namespace VornEngine::Core
