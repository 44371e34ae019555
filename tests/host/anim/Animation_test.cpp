// Animation and particle stand-ins: triggers and the default clip on the
// first player under an object, and the depth-first particle lookup.
#include <gtest/gtest.h>

#include "host/anim/Animation.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace {

using namespace Host;

// Builds small object trees and checks how animators and particle systems are found below an
// object and what they record. A lookup starts at the given object and walks down through its
// children, giving either the first animator or the full list of particle systems. Animator calls
// change the current state and also append a line to a journal, so the test compares both. Each
// test creates its Engine before the objects.
TEST(AnimationStandIn, TriggersAndDefaultClipOnTheFirstPlayerBelow) {
    Engine engine;
    GameObject* troop = GameObject::Create("Troop");
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetParent(troop->transform());
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetParent(troop->transform());
    auto* first = model->AddComponent<Animator>();
    other->AddComponent<Animator>();
    model->SetActive(false);  // inactive players are found too
    ASSERT_EQ(Animator::FindIn(troop), first);
    EXPECT_EQ(Animator::FindIn(nullptr), nullptr);
    for (const char* t : {"Idle", "Walk", "Defend", "Siege", "Attack", "Work"}) first->SetTrigger(t);
    EXPECT_EQ(first->state(), "Work");
    first->PlayDefault();
    EXPECT_EQ(first->state(), "Idle");
    EXPECT_EQ(first->journal().front(), "trigger:Idle");
    EXPECT_EQ(first->journal().back(), "play:Idle");
    // Six triggers plus one play make seven entries, so a new trigger replaces the state but keeps
    // the earlier lines.
    EXPECT_EQ(first->journal().size(), 7u);
}

TEST(AnimationStandIn, ParticleSystemsDepthFirstIncludingSelf) {
    Engine engine;
    GameObject* root = GameObject::Create("Model");
    GameObject* a = GameObject::Create("A");
    a->transform()->SetParent(root->transform());
    GameObject* a1 = GameObject::Create("A1");
    a1->transform()->SetParent(a->transform());
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(root->transform());
    // Components are added in the order B, A1, root, while the expected result is root, A1, B, so
    // creation order cannot produce it. A has no particle system, yet the walk must pass through
    // it to reach A1 before B.
    auto* pb = b->AddComponent<ParticleSystem>();
    auto* pa1 = a1->AddComponent<ParticleSystem>();
    auto* proot = root->AddComponent<ParticleSystem>();
    b->SetActive(false);
    auto found = ParticleSystem::CollectDepthFirst(root);
    EXPECT_EQ(found, (std::vector<ParticleSystem*>{proot, pa1, pb}));
}

TEST(AnimationStandIn, ScalingModesStartAtHierarchyAndHaveTheirNames) {
    Engine engine;
    auto* particles = GameObject::Create("Model")->AddComponent<ParticleSystem>();
    EXPECT_EQ(particles->main().scalingMode, ParticleSystem::ScalingMode::Hierarchy);
    EXPECT_EQ(ToString(ParticleSystem::ScalingMode::Hierarchy), "Hierarchy");
    EXPECT_EQ(ToString(ParticleSystem::ScalingMode::Local), "Local");
    EXPECT_EQ(ToString(ParticleSystem::ScalingMode::Shape), "Shape");
}

} // namespace
