#pragma once
// The world map's terrain areas ("config/AreaConfig.json"): each area is a
// rectangle on the ground plane around its centre, 136 wide (x) and 117 deep
// (z), with the numbers of the terrain chunks to show while the view centre
// lies inside it.
#include "Core/Config/Config.h"

#include <optional>
#include <string>
#include <vector>

namespace VornEngine::Core {

/// A position with ground coordinates x and z (the height y is not read).
template <class V>
concept GroundPosition = requires(const V& position) {
    static_cast<double>(position.x);
    static_cast<double>(position.z);
};

class Area {
public:
    /// Half extents of an area on the ground plane.
    static constexpr double HALF_WIDTH = 68.0;
    static constexpr double HALF_DEPTH = 58.5;

    std::string art;
    double pos_x = 0.0;
    double pos_z = 0.0;
    int index = 0;
    std::vector<int> indexs;

    /// True when x is within pos_x ± 68 and z within pos_z ± 58.5, bounds
    /// included; the single-precision coordinates are compared in double.
    template <GroundPosition V>
    bool CheckShow(const V& position) const {
        return CheckShowGround(static_cast<double>(position.x), static_cast<double>(position.z));
    }
    bool CheckShowGround(double x, double z) const {
        return pos_x - HALF_WIDTH <= x && x <= pos_x + HALF_WIDTH && pos_z - HALF_DEPTH <= z && z <= pos_z + HALF_DEPTH;
    }

    void FromJson(const nlohmann::json& object, const std::string& where);
    nlohmann::json ToJson() const;
    bool operator==(const Area&) const = default;
};

class AreaConfig : public ConfigObject {
public:
    std::vector<Area> areas;

    /// `indexs` of the first area (in list order) that contains the position.
    template <GroundPosition V>
    std::optional<std::vector<int>> ShowIndex(const V& position) const {
        const Area* area = Find(static_cast<double>(position.x), static_cast<double>(position.z));
        return area ? std::optional<std::vector<int>>(area->indexs) : std::nullopt;
    }
    /// The first area (in list order) that contains the position.
    template <GroundPosition V>
    std::optional<Area> GetArea(const V& position) const {
        const Area* area = Find(static_cast<double>(position.x), static_cast<double>(position.z));
        return area ? std::optional<Area>(*area) : std::nullopt;
    }
    /// The first area (in list order) whose `index` is the given number.
    std::optional<Area> GetArea(int index) const;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

private:
    const Area* Find(double x, double z) const;
};

} // namespace VornEngine::Core
