// The response-list classes of the channels: response lists taking each channel's payload.
#pragma once

#include <string>
#include <vector>

#include "events/void.h"
#include "platform/core/game_object.h"
#include "platform/reflect/response_list.h"
#include "platform/ui/sprite.h"

class VoidResponse : public bb::ResponseList<Void> {};
class FloatResponse : public bb::ResponseList<float> {};
class IntResponse : public bb::ResponseList<int> {};
class StringResponse : public bb::ResponseList<std::string> {};
class SpriteResponse : public bb::ResponseList<bb::Sprite*> {};
// A scene-object payload is held weakly: it reads as empty once the object is destroyed.
class ObjectResponse : public bb::ResponseList<bb::Ref<bb::GameObject>> {};
class IntListResponse : public bb::ResponseList<std::vector<int>> {};
