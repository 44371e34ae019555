#include "host/PlatformBridge.h"

#include "host/Log.h"

#include <mutex>

namespace Host {

namespace {

struct Record {
    std::mutex lock;
    std::vector<std::string> viewIntents;
};

Record& TheRecord() {
    static Record record;
    return record;
}

} // namespace

void PlatformBridge::StartViewIntent(const std::string& uri) {
    {
        Record& record = TheRecord();
        std::lock_guard<std::mutex> guard(record.lock);
        record.viewIntents.push_back(uri);
    }
    Debug::Log("[PlatformBridge] StartViewIntent: " + uri);
}

std::vector<std::string> PlatformBridge::viewIntents() {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    return record.viewIntents;
}

std::optional<std::string> PlatformBridge::lastViewIntent() {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    if (record.viewIntents.empty())
        return std::nullopt;
    return record.viewIntents.back();
}

void PlatformBridge::ClearRecorded() {
    Record& record = TheRecord();
    std::lock_guard<std::mutex> guard(record.lock);
    record.viewIntents.clear();
}

} // namespace Host
