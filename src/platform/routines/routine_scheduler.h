// RoutineScheduler: starts, resumes and ends the timed routines of every behaviour.
#pragma once

#include <memory>
#include <vector>

#include "platform/routines/routine.h"

namespace bb {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    // Runs the routine at once until its first wait. Returns an empty handle when the owner
    // cannot run routines (destroyed or inactive).
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour& owner);
    void StopEverything();

    // Resumes routines whose wait is over (frame waits, seconds, conditions, other routines).
    void ResumeWaiting();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();

    int activeCount() const;

private:
    void Step(const std::shared_ptr<RoutineState>& s);
    void Cancel(RoutineState& s);
    bool IsOver(const RoutineState& s) const;
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> routines_;
    int depth_ = 0;  // nested resume passes
};

}  // namespace bb
