/*
 * Keeps an owner's position and size in step with the objects it follows. m_items holds the
 * owner's relations, while a target's m_relationFollowers names the owner once, however many
 * relations tie the two; adding and removing keep both in agreement. The two OnTarget methods
 * first work out the result from the relations to that target, then write it to the owner.
 */
#include "host/ui/UIRelations.h"

#include <algorithm>

#include "host/ui/UIObject.h"

namespace Host {

namespace {

// None stands for Width, Height and Size, which change the owner's extent and not its place.
enum class Axis { X, Y, None };

Axis AxisOf(UIRelationType t) {
    switch (t) {
    case UIRelationType::Left_Left:
    case UIRelationType::Left_Center:
    case UIRelationType::Left_Right:
    case UIRelationType::Center_Center:
    case UIRelationType::Right_Left:
    case UIRelationType::Right_Center:
    case UIRelationType::Right_Right: return Axis::X;
    case UIRelationType::Top_Top:
    case UIRelationType::Top_Middle:
    case UIRelationType::Top_Bottom:
    case UIRelationType::Middle_Middle:
    case UIRelationType::Bottom_Top:
    case UIRelationType::Bottom_Middle:
    case UIRelationType::Bottom_Bottom: return Axis::Y;
    default: return Axis::None;
    }
}

/// Share of the target's extent at which the followed edge sits (0 left/top, 0.5 centre, 1 right/bottom).
float TargetEdge(UIRelationType t) {
    switch (t) {
    case UIRelationType::Left_Left:
    case UIRelationType::Right_Left:
    case UIRelationType::Top_Top:
    case UIRelationType::Bottom_Top: return 0;
    case UIRelationType::Left_Center:
    case UIRelationType::Center_Center:
    case UIRelationType::Right_Center:
    case UIRelationType::Top_Middle:
    case UIRelationType::Middle_Middle:
    case UIRelationType::Bottom_Middle: return 0.5f;
    default: return 1;
    }
}

} // namespace

UIRelations::~UIRelations() { ClearAll(); }

void UIRelations::Add(UIObject* target, UIRelationType type, bool usePercent) {
    if (!target || target == &m_owner || Contains(target, type)) return;
    // Checked before the push, as the new item would itself count as a link and the owner would
    // not be registered.
    bool linked = std::any_of(m_items.begin(), m_items.end(), [&](const Item& i) { return i.target == target; });
    m_items.push_back({target, type, usePercent});
    if (!linked) target->m_relationFollowers.push_back(&m_owner);
}

bool UIRelations::Contains(const UIObject* target, UIRelationType type) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const Item& i) { return i.target == target && i.type == type; });
}

void UIRelations::Remove(UIObject* target, UIRelationType type) {
    std::erase_if(m_items, [&](const Item& i) { return i.target == target && i.type == type; });
    // Another relation to the same target still needs its notices, so the owner is unlinked only
    // with the last one.
    bool still = std::any_of(m_items.begin(), m_items.end(), [&](const Item& i) { return i.target == target; });
    if (!still && target) std::erase(target->m_relationFollowers, &m_owner);
}

void UIRelations::ClearFor(const UIObject* target) {
    if (!target) return;
    std::erase_if(m_items, [&](const Item& i) { return i.target == target; });
    std::erase(const_cast<UIObject*>(target)->m_relationFollowers, &m_owner);
}

void UIRelations::ClearAll() {
    for (const auto& i : m_items) std::erase(i.target->m_relationFollowers, &m_owner);
    m_items.clear();
}

void UIRelations::OnTargetMoved(const UIObject& target, float dx, float dy) {
    if (m_owner.m_notifyingFollowers) return;  // the owner started this change: no echo back
    // The owner is placed in its parent's space: a parent moving carries it along already.
    if (m_owner.parent() == &target) return;
    // Assigned, not summed: with both Left_Left and Right_Right to one target, a move of 10 shifts
    // the owner by 10, not 20.
    float mx = 0, my = 0;
    for (const auto& i : m_items) {
        if (i.target != &target) continue;
        Axis a = AxisOf(i.type);
        if (a == Axis::X) mx = dx;
        else if (a == Axis::Y) my = dy;
    }
    if (mx != 0 || my != 0) m_owner.SetXY(m_owner.x() + mx, m_owner.y() + my);
}

void UIRelations::OnTargetResized(const UIObject& target, float oldW, float oldH) {
    if (m_owner.m_notifyingFollowers) return;
    float dw = target.width() - oldW, dh = target.height() - oldH;
    bool isParent = m_owner.parent() == &target;
    // The owner's coordinates start at its parent's corner, so a parent counts as lying at 0; a
    // sibling shares the owner's space and brings its own x and y.
    float tx = isParent ? 0 : target.x(), ty = isParent ? 0 : target.y();
    float nx = m_owner.x(), ny = m_owner.y(), nw = m_owner.width(), nh = m_owner.height();
    bool movedX = false, movedY = false;
    for (const auto& i : m_items) {
        if (i.target != &target) continue;
        switch (AxisOf(i.type)) {
        case Axis::X:
            // The first relation on an axis decides the place; the break leaves the switch, not
            // the loop, so later size relations still count.
            if (movedX) break;
            movedX = true;
            // With the target at x 100 growing from 200 to 300, an owner at 150 goes to 100 + 50 *
            // 300 / 200 = 175 by percent; without it, Left_Center adds 100 * 0.5 and gives 200. An
            // old width of 0 cannot be divided by, so it takes the second way.
            if (i.percent && oldW > 0) nx = tx + (nx - tx) * target.width() / oldW;
            else nx += dw * TargetEdge(i.type);
            break;
        case Axis::Y:
            if (movedY) break;
            movedY = true;
            if (i.percent && oldH > 0) ny = ty + (ny - ty) * target.height() / oldH;
            else ny += dh * TargetEdge(i.type);
            break;
        case Axis::None:
            if (i.type != UIRelationType::Height) nw = i.percent && oldW > 0 ? nw * target.width() / oldW : nw + dw;
            if (i.type != UIRelationType::Width) nh = i.percent && oldH > 0 ? nh * target.height() / oldH : nh + dh;
            break;
        }
    }
    if (nw != m_owner.width() || nh != m_owner.height()) m_owner.SetSize(std::max(0.0f, nw), std::max(0.0f, nh));
    if (nx != m_owner.x() || ny != m_owner.y()) m_owner.SetXY(nx, ny);
}

} // namespace Host
