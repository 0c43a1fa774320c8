// GamesSignInManager: signs the player in to the games-services platform and shows how it went.
#pragma once

#include "platform/core/component.h"
#include "platform/services/sign_in.h"

namespace bb {
class Text;
class TypeRegistry;
}  // namespace bb

class GamesSignInManager : public bb::Behaviour {
public:
    bb::SignInClientConfiguration clientConfiguration;
    bb::Ref<bb::Text> status;  // one-line sign-in status
    bb::Ref<bb::Text> info;    // greeting or failure reason

    void Start() override;

    void BasicSignInBtn();
    void SignOutBtn();
    void ConfigureSignIn();
    // The passed configuration is not used: the client takes clientConfiguration.
    void SignIntoGamesServices(bb::SignInInteractivity interactivity,
                               const bb::SignInClientConfiguration& configuration);

private:
    void OnResult(bb::SignInStatus result);
};

void RegisterGamesSignInManager(bb::TypeRegistry& registry);
