#pragma once
// Relations: an object's position or size following another object (its
// parent or a sibling). Each relation ties one edge (or the centre) of the
// owner to one edge of the target: when that edge of the target moves, the
// owner moves by the same amount; Width/Height/Size relations make the owner
// grow and shrink with the target. A target that is the owner's parent moves
// nothing by moving (the owner lives in its space); its size changes still
// carry edges along. With usePercent the owner keeps its position as a share
// of the target's size instead.
//
// The owner listens to the target through raw links that both sides clear
// when either is destroyed. Main thread only.
#include <vector>

namespace Host {

class UIObject;

enum class UIRelationType {
    Left_Left,
    Left_Center,
    Left_Right,
    Center_Center,
    Right_Left,
    Right_Center,
    Right_Right,
    Top_Top,
    Top_Middle,
    Top_Bottom,
    Middle_Middle,
    Bottom_Top,
    Bottom_Middle,
    Bottom_Bottom,
    Width,
    Height,
    Size,
};

class UIRelations {
public:
    explicit UIRelations(UIObject& owner) : m_owner(owner) {}
    ~UIRelations();
    UIRelations(const UIRelations&) = delete;
    UIRelations& operator=(const UIRelations&) = delete;

    /// Ties the owner to the target (an object other than the owner); a repeated pair is kept once.
    void Add(UIObject* target, UIRelationType type, bool usePercent = false);
    void Remove(UIObject* target, UIRelationType type);
    bool Contains(const UIObject* target, UIRelationType type) const;
    /// Drops every relation to the target.
    void ClearFor(const UIObject* target);
    void ClearAll();
    bool isEmpty() const { return m_items.empty(); }
    int count() const { return static_cast<int>(m_items.size()); }

    /// The target moved by (dx, dy) or was resized from (oldW, oldH) (UIObject calls these).
    void OnTargetMoved(const UIObject& target, float dx, float dy);
    void OnTargetResized(const UIObject& target, float oldW, float oldH);

private:
    struct Item {
        UIObject* target;
        UIRelationType type;
        bool percent;
    };
    UIObject& m_owner;
    std::vector<Item> m_items;
};

} // namespace Host
