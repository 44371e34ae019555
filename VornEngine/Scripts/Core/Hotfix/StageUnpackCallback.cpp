/*
 * Decides what an unzip into the stage may write, through three hooks: one judges the whole
 * archive before extraction, one admits or skips a single entry, and one reports an entry once
 * written. Both decisions rest on the same name lookup in m_rules, so the bytes counted up front
 * are those of the file entries later let through. A null m_rules lifts the name and size limits
 * and leaves the entry count and the free space as the only checks. Refusing the archive stores a
 * reason, while skipping an entry only logs.
 */
#include "Core/Hotfix/StageUnpackCallback.h"

#include "Core/Utils/OutsideName.h"
#include "host/Log.h"

namespace VornEngine::Core {

namespace {

/// The entry's name as the rules hold it ("Android/lua", "Android/lua/main.lua").
std::string Normal(const ZipUtils::ZipEntry& entry) { return OutsideName::Confine(entry.name).value_or(std::string()); }

} // namespace

StageUnpackCallback::StageUnpackCallback(int maxCount, FreeSpace freeSpace, Notify notify, std::string entryPoint)
    : UnpackCallback(maxCount), m_freeSpace(std::move(freeSpace)), m_notify(std::move(notify)),
      m_entryPoint(std::move(entryPoint)) {}

StageUnpackCallback::StageUnpackCallback(int maxCount, FreeSpace freeSpace, Notify notify, std::string entryPoint,
                                         std::shared_ptr<const Rules> rules)
    : StageUnpackCallback(maxCount, std::move(freeSpace), std::move(notify), std::move(entryPoint)) {
    // The delegated constructor leaves m_rules null, which means the packaged data set; setting it
    // here turns on filtering by name.
    m_rules = std::move(rules);
}

bool StageUnpackCallback::Refuse(std::string reason) {
    m_reason = std::move(reason);
    Host::Debug::LogError("[HotfixUpdate] " + m_reason);
    return false;
}

// Three outcomes: no value means the entry may not be written, -1 means no limit beyond its
// header, and any other value is the limit in bytes. A file listed with size 0 gives -1, not a
// limit of 0. Files are looked up first, so a name that is also a record takes its listed size.
std::optional<std::int64_t> StageUnpackCallback::Allowance(const std::string& name) const {
    if (!m_rules)
        return -1;
    if (auto it = m_rules->files.find(name); it != m_rules->files.end())
        return it->second > 0 ? it->second : -1;
    if (m_rules->records.count(name))
        return MAX_RECORD_BYTES;
    return std::nullopt;
}

bool StageUnpackCallback::OnCheckArchive(const std::vector<ZipUtils::ZipEntry>& entries) {
    const std::string what = m_rules ? "the package " + m_rules->version : std::string("the packaged data set");
    if (entries.size() > MAX_ENTRIES)
        return Refuse(what + " holds " + std::to_string(entries.size()) + " entries, more than " +
                      std::to_string(MAX_ENTRIES));
    std::uint64_t total = 0;
    for (const ZipUtils::ZipEntry& entry : entries) {
        if (entry.isDirectory)
            continue;
        const std::optional<std::int64_t> allowance = Allowance(Normal(entry));
        if (!allowance)
            continue;  // not written: refused entry by entry while unzipping
        // With a listed size of 500, a header of 500 passes and 501 refuses the whole archive; -1
        // skips the comparison.
        if (*allowance >= 0 && entry.size > *allowance) {
            const bool record = m_rules && m_rules->records.count(Normal(entry));
            return Refuse("entry '" + entry.name + "' of " + what + " is " + std::to_string(entry.size) +
                          " bytes, more than the " + std::to_string(*allowance) +
                          (record ? " a record may hold" : " the description lists"));
        }
        total += static_cast<std::uint64_t>(entry.size);
    }
    if (m_freeSpace) {
        // An empty result means the free space is unknown, and the check is then skipped. A total
        // equal to the free space passes.
        if (const std::optional<std::uint64_t> free = m_freeSpace(); free && total > *free)
            return Refuse(what + " unpacks to " + std::to_string(total) + " bytes, more than the " +
                          std::to_string(*free) + " free in the data folder");
    }
    return true;
}

bool StageUnpackCallback::OnPreUnzip(const ZipUtils::ZipEntry& entry) {
    if (!m_rules)
        return true;
    const std::string name = Normal(entry);
    if (entry.isDirectory) {
        if (m_rules->folders.count(name))
            return true;
    } else if (Allowance(name)) {
        // Tests whether a value is present, not the value itself, so -1 also admits the entry.
        return true;
    } else if (auto it = m_rules->otherVersions.find(name); it != m_rules->otherVersions.end()) {
        Host::Debug::Log("[HotfixUpdate] entry '" + entry.name + "' of the package " + m_rules->version +
                         " is listed under version " + it->second + " and is taken from that package");
        return false;
    }
    Host::Debug::LogWarning("[HotfixUpdate] entry '" + entry.name + "' of the package " + m_rules->version +
                            " is not listed in the description and is not extracted");
    return false;
}

void StageUnpackCallback::OnPostUnzip(const ZipUtils::ZipEntry& entry) {
    UnpackCallback::OnPostUnzip(entry);
    // An empty std::function throws when called, so the hook stays optional through this test.
    if (m_notify)
        m_notify(m_entryPoint);
}

} // namespace VornEngine::Core
