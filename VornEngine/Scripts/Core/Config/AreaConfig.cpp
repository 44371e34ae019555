/*
 * Maps areas and their list to and from JSON, and searches the list front to back by area number
 * or by ground position. The position templates in the header go through Find and copy what they
 * need from its result.
 */
#include "Core/Config/AreaConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AreaConfig, "VornEngine.Core.AreaConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void AreaFields(Record& r, Field&& field) {
    field("art", r.art);
    field("pos_x", r.pos_x);
    field("pos_z", r.pos_z);
    field("index", r.index);
    field("indexs", r.indexs);
}

void Area::FromJson(const nlohmann::json& object, const std::string& where) {
    AreaFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json Area::ToJson() const {
    ConfigJson::FieldWriter writer;
    AreaFields(*this, writer);
    return std::move(writer.json);
}

std::optional<Area> AreaConfig::GetArea(int index) const {
    for (const Area& area : areas)
        if (area.index == index)
            return area;
    return std::nullopt;
}

// Bounds are inclusive, so neighbours share an edge: with centres at x 0 and 136 and the same z, x
// = 68 lies in both and the earlier one wins. The pointer refers into areas, so it must not be
// kept across a change to that vector.
const Area* AreaConfig::Find(double x, double z) const {
    for (const Area& area : areas)
        if (area.CheckShowGround(x, z))
            return &area;
    return nullptr;
}

template <class Record, class Field>
void AreaConfigFields(Record& r, Field&& field) {
    field("areas", r.areas);
}

void AreaConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    AreaConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json AreaConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    AreaConfigFields(*this, writer);
    return std::move(writer.json);
}

} // namespace VornEngine::Core
