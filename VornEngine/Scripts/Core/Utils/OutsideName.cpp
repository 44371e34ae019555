#include "Core/Utils/OutsideName.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace VornEngine {

namespace {

std::optional<std::string> Refuse(std::string* reason, std::string text) {
    if (reason)
        *reason = std::move(text);
    return std::nullopt;
}

} // namespace

std::string OutsideName::Printable(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> OutsideName::Confine(std::string_view name, std::string* reason) {
    if (name.empty())
        return Refuse(reason, "is empty");
    if (name.size() > MAX_LENGTH)
        return Refuse(reason, "is longer than " + std::to_string(MAX_LENGTH) + " bytes");
    if (name.find('\0') != std::string_view::npos)
        return Refuse(reason, "contains a NUL character");
    if (name.front() == '/' || name.front() == '\\')
        return Refuse(reason, "is an absolute path");
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return Refuse(reason, "names a drive");
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = name.find_first_of("/\\", start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        const std::string_view section = name.substr(start, end - start);
        if (section == "..") {
            if (sections.empty())
                return Refuse(reason, "leaves its folder");
            sections.pop_back();
        } else if (!section.empty() && section != ".") {
            sections.push_back(section);
        }
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    std::string confined;
    for (std::string_view section : sections) {
        if (!confined.empty())
            confined += '/';
        confined += section;
    }
    return confined;
}

std::optional<std::string> OutsideName::Below(const std::string& folder, std::string_view name, std::string* reason) {
    std::optional<std::string> confined = Confine(name, reason);
    if (!confined)
        return std::nullopt;
    if (confined->empty())
        return Refuse(reason, "names no file");
    if (folder.empty())
        return *confined;
    return folder.back() == '/' ? folder + *confined : folder + "/" + *confined;
}

bool OutsideName::IsBelow(const std::string& folder, const std::string& path, std::string* reason) {
    if (folder.empty()) {
        Refuse(reason, "is outside any data folder (none is set)");
        return false;
    }
    if (path.find('\0') != std::string::npos) {
        Refuse(reason, "contains a NUL character");
        return false;
    }
    namespace fs = std::filesystem;
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path target = fs::path(path).lexically_normal();
    if (base.is_absolute() != target.is_absolute()) {
        Refuse(reason, "is not below '" + folder + "'");
        return false;
    }
    const std::string relative = target.lexically_relative(base).generic_string();
    std::optional<std::string> confined = relative.empty() ? std::nullopt : Confine(relative);
    if (!confined || confined->empty()) {
        Refuse(reason, "is not below '" + folder + "'");
        return false;
    }
    return true;
}

bool OutsideName::IsFileName(std::string_view name, std::string* reason) {
    std::optional<std::string> confined = Confine(name, reason);
    if (!confined)
        return false;
    if (*confined != name || confined->find('/') != std::string::npos || confined->empty()) {
        Refuse(reason, "is not a plain file name");
        return false;
    }
    return true;
}

} // namespace VornEngine
