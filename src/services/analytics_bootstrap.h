// AnalyticsBootstrap: starts the analytics service on the first frame.
#pragma once

#include "platform/core/component.h"

namespace bb {
class TypeRegistry;
}

class AnalyticsBootstrap : public bb::Behaviour {
public:
    void Start() override;
};

void RegisterAnalyticsBootstrap(bb::TypeRegistry& registry);
