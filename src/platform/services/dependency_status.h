// DependencyStatus: what the analytics and remote-configuration service says of what it needs.
#pragma once

#include <optional>
#include <string_view>

namespace bb {

// The analytics service's answer to its dependency check ("Available", "UnavailableOther" ...).
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* NameOf(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusNamed(std::string_view name);

}  // namespace bb
