#include "host/DeviceFacts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <ctime>
#include <nlohmann/json.hpp>

namespace Host {

namespace {
struct DeviceFactsValues {
    std::string address;
    std::optional<int> offsetMinutes;
    bool unavailable = false;
};
DeviceFactsValues& DeviceFactsState() {
    static DeviceFactsValues facts;
    return facts;
}
} // namespace

std::string DeviceFacts::localIPAddress() {
    if (!DeviceFactsState().address.empty()) return DeviceFactsState().address;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string found;
    for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
    }
    freeifaddrs(list);
    return found;
}

std::optional<int> DeviceFacts::timezoneOffsetMinutes() {
    const DeviceFactsValues& f = DeviceFactsState();
    if (f.unavailable) return std::nullopt;
    if (f.offsetMinutes) return f.offsetMinutes;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::nullopt;
    return static_cast<int>(local.tm_gmtoff / 60);
}

void DeviceFacts::SetLocalIPAddress(std::string address) { DeviceFactsState().address = std::move(address); }
void DeviceFacts::SetTimezoneOffsetMinutes(std::optional<int> minutes) { DeviceFactsState().offsetMinutes = minutes; }
void DeviceFacts::SetTimezoneUnavailable(bool unavailable) { DeviceFactsState().unavailable = unavailable; }
void DeviceFacts::Reset() { DeviceFactsState() = DeviceFactsValues{}; }

bool DeviceFacts::Configure(std::string_view profileJson, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const nlohmann::json doc = nlohmann::json::parse(profileJson.begin(), profileJson.end(), nullptr, false);
    if (!doc.is_object()) return fail("the profile must be a JSON object");
    DeviceFactsValues next = DeviceFactsState();
    if (auto it = doc.find("localIPAddress"); it != doc.end()) {
        if (!it->is_string()) return fail("\"localIPAddress\" must be a string");
        next.address = it->get<std::string>();
    }
    if (auto it = doc.find("timezoneOffsetMinutes"); it != doc.end()) {
        if (it->is_string() && it->get<std::string>() == "unavailable") {
            next.unavailable = true;
        } else if (it->is_number_integer() && it->get<long long>() >= -1440 && it->get<long long>() <= 1440) {
            next.offsetMinutes = static_cast<int>(it->get<long long>());
            next.unavailable = false;
        } else {
            return fail("\"timezoneOffsetMinutes\" must be whole minutes from -1440 to 1440 or \"unavailable\"");
        }
    }
    DeviceFactsState() = next;
    return true;
}

} // namespace Host
