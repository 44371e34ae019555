// Arbitrary text read as a UI package description (the JSON a package's
// bundle or built-in resource holds), added as a package, and every component
// it lists built. Beyond "no crash, no sanitizer report": a refused
// description registers nothing; an added package is found by its id and
// name; and after removal no package is left.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/ui/UIPackage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json description;
    try {
        description = Host::JsonRead::Parse(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    Host::UIPackage* package = Host::UIPackage::AddPackage(description, "fuzz");
    if (!package) {
        if (!Host::UIPackage::GetPackages().empty()) __builtin_trap();
        return 0;
    }
    if (Host::UIPackage::GetById(package->id()) != package || Host::UIPackage::GetByName(package->name()) != package)
        __builtin_trap();
    if (description.contains("components") && description["components"].is_array())
        for (const auto& item : description["components"])
            if (item.is_object() && item.contains("name") && item["name"].is_string())
                (void)Host::UIPackage::CreateObject(package->name(), item["name"].get<std::string>());
    Host::UIPackage::RemoveAllPackages();
    if (!Host::UIPackage::GetPackages().empty()) __builtin_trap();
    return 0;
}
