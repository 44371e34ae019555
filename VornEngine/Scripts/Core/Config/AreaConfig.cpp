#include "Core/Config/AreaConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AreaConfig, "VornEngine.Core.AreaConfig");

namespace VornEngine::Core {

void Area::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "art", art, where);
    ReadMember(object, "pos_x", pos_x, where);
    ReadMember(object, "pos_z", pos_z, where);
    ReadMember(object, "index", index, where);
    ReadMember(object, "indexs", indexs, where);
}

nlohmann::json Area::ToJson() const {
    return {{"art", art}, {"pos_x", pos_x}, {"pos_z", pos_z}, {"index", index}, {"indexs", ConfigJson::WriteValue(indexs)}};
}

std::optional<Area> AreaConfig::GetArea(int index) const {
    for (const Area& area : areas)
        if (area.index == index)
            return area;
    return std::nullopt;
}

const Area* AreaConfig::Find(double x, double z) const {
    for (const Area& area : areas)
        if (area.CheckShowGround(x, z))
            return &area;
    return nullptr;
}

void AreaConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "areas", areas, where);
}

nlohmann::json AreaConfig::ToJson() const {
    return {{"areas", ConfigJson::WriteValue(areas)}};
}

} // namespace VornEngine::Core
