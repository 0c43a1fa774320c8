/*
 * Checks the analytics dependencies asynchronously and touches the service only if they are
 * available. Start returns at once, so the outcome is seen only in the log.
 */
#include "services/analytics_bootstrap.h"

#include <string>

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/analytics.h"

void AnalyticsBootstrap::Start() {
    // The continuation runs on whichever thread finishes the check: it touches only the service
    // and the log.
    bb::Analytics::CheckAndFixDependenciesAsync().ContinueWith(
        [](bb::Task<bb::DependencyStatus> task) {
            // The lambda captures nothing, so it does not matter whether the behaviour still
            // exists when the check ends.
            const bb::DependencyStatus status = task.Result();
            if (status == bb::DependencyStatus::Available) {
                bb::Analytics::DefaultInstance();
                bb::Log::Info("<color=green>Analytics initialised successfully</color>");
            } else {
                // The status name is logged first because the second line gives no cause.
                bb::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                               bb::NameOf(status));
                bb::Log::Error("<color=red>Analytics failed to initialise</color>");
            }
        });
}

void RegisterAnalyticsBootstrap(bb::TypeRegistry& r) {
    r.Class<AnalyticsBootstrap, bb::Behaviour>("AnalyticsBootstrap");
}
