// ModelPoser: turns an animator's current state into a procedural pose of a model's parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace bb {
class Animator;
class ModelRenderer;
class TypeRegistry;
struct Model;
}  // namespace bb

// Each frame, after the animators have stepped, reads the state and normalized time of its
// animator and poses the model's joints as its rig says: the farmer runs, breathes, crouches,
// falls and gets up; the hen walks, pecks and lies dizzy; chicks hop; the fox runs; the spike
// plate raises and lowers its spikes. A change of state eases into the new pose over blendTime
// seconds of game time, so a paused game holds every pose where it is.
//
// The poser owns the position and scale of every part (a crouching farmer shrinks as a whole)
// and the rotation of the joints its rig names; colours and visibility are left to others. A
// joint the model does not have is skipped.
class ModelPoser : public bb::Behaviour {
public:
    std::string rig;                   // "farmer", "hen", "chick", "fox" or "spikes"
    bb::Ref<bb::Animator> animator;    // found on this object or above it when left empty
    bb::Ref<bb::ModelRenderer> model;  // found on this object when left empty
    float blendTime = 0.15f;           // seconds to ease from one state's pose into the next

    void Start() override;
    void LateUpdate() override;

    // How far a joint is moved from the model's rest pose (the rigs' own vocabulary).
    struct Joint {
        bb::Vector3 turn{0.f};     // Euler degrees about the joint's pivot
        bb::Vector3 shift{0.f};    // model units, after the turn
        bb::Vector3 stretch{1.f};  // about the pivot; also scales the part itself
    };
    enum Channel {
        kBody,
        kChest,
        kHead,
        kArmL,
        kArmR,
        kLegL,
        kLegR,
        kHindL,
        kHindR,
        kTail,
        kSpikes,
        kChannels
    };
    struct Frame {
        Joint joints[kChannels];
        float size = 1.f;  // the whole model, about its origin
    };

private:
    void Bind();
    void Apply(const Frame& frame);

    std::shared_ptr<const bb::Model> bound_;  // the model the part indices below belong to
    std::string boundRig_;
    int rigIndex_ = -1;
    std::vector<int> parts_;  // per binding of the rig: part index or −1
    std::string state_;       // the state posed last frame
    bool posed_ = false;
    bool warned_ = false;
    Frame from_;         // the pose being eased out of
    Frame current_;      // the pose applied last
    float blend_ = 1.f;  // 0 … 1 through the ease
};

void RegisterModelPoser(bb::TypeRegistry& registry);
