/*
 * Gives each object an increasing id from 1 and a lifeline pointing back to it, which its
 * destructor cuts.
 */
#include "platform/core/object.h"

namespace bb {
namespace {
std::uint64_t nextObjectId = 1;
}

Object::Object() : id_(nextObjectId++), lifeline_(std::make_shared<Lifeline>()) {
    lifeline_->target = this;
}

Object::~Object() {
    CutLifeline();
}

}  // namespace bb
