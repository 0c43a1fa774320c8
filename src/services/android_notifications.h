// AndroidNotifications: the repeating call-back notification every six hours, and the switch
// that turns it off and on ("isNotify").
#pragma once

#include <string>

#include "platform/core/component.h"

namespace bb {
class Text;
class TypeRegistry;
}  // namespace bb

class AndroidNotifications : public bb::Behaviour {
public:
    std::string andriod_id = "androidNotifications01";
    std::string title_01 = "Brambleby is Calling";
    std::string content_01 = "Mother Hen is asleep collect the eggs now!";
    bool _notify = true;
    bb::Ref<bb::Text> text;   // shown while notifications are off
    bb::Ref<bb::Text> text2;  // shown while notifications are on

    void Start() override;
    void toggleNotifications();
    void androidNotifications01();
};

void RegisterAndroidNotifications(bb::TypeRegistry& registry);
