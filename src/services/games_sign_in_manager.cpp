/*
 * Signs the player in through the sign-in service and writes the outcome to two labels and the
 * log. Start and the sign-in button both go through SignIntoGamesServices, which initializes and
 * activates the service before it authenticates. The answer comes back through a callback that
 * ends in OnResult. Start resets clientConfiguration first, so a value put there earlier does not
 * reach the service.
 */
#include "services/games_sign_in_manager.h"

#include <string>

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace {
// Skips a reference that holds no text, so a missing label does not stop the sign-in or the
// logging.
void Show(const bb::Ref<bb::Text>& text, const std::string& value) {
    if (bb::Text* t = text.get())
        t->SetText(value);
}
}  // namespace

void GamesSignInManager::Start() {
    ConfigureSignIn();
    SignIntoGamesServices(bb::SignInInteractivity::CanPromptOnce, clientConfiguration);
}

void GamesSignInManager::BasicSignInBtn() {
    SignIntoGamesServices(bb::SignInInteractivity::CanPromptAlways, clientConfiguration);
}

void GamesSignInManager::SignOutBtn() {
    bb::Services::SignIn().SignOut();
    Show(status, "# Signed Out Successfully");
    // Clears the greeting or failure reason left by the last sign-in, which would otherwise stay
    // on screen beside the signed-out status.
    Show(info, "");
    bb::Log::Info("<color=green> Signed Out Successfully </color>");
}

void GamesSignInManager::ConfigureSignIn() {
    clientConfiguration = bb::SignInClientConfiguration{};
}

void GamesSignInManager::SignIntoGamesServices(bb::SignInInteractivity interactivity,
                                               const bb::SignInClientConfiguration&) {
    bb::SignInService& signIn = bb::Services::SignIn();
    signIn.InitializeInstance(clientConfiguration);
    signIn.Activate();
    signIn.Authenticate(interactivity,
                        [self = bb::Ref<GamesSignInManager>(this)](bb::SignInStatus result) {
                            if (GamesSignInManager* m = self.get())
                                m->OnResult(result);
                        });
}

void GamesSignInManager::OnResult(bb::SignInStatus result) {
    Show(status, "Authenticating");
    bb::Log::Info("<color=green> Authenticating... </color>");
    // Any status other than Success takes the failure branch, which shows the name of the status
    // as the reason.
    if (result == bb::SignInStatus::Success) {
        const std::string name = bb::Services::SignIn().PlayerName();
        Show(status, "Successfully Authenticated!");
        Show(info, "Hello " + name);
        bb::Log::Info("<color=green> Successfully Authenticated!! </color>");
        bb::Log::Info("--");
        bb::Log::Info("# Hello " + name);
    } else {
        Show(status, "Failed to Authenticate!");
        Show(info, std::string("Failed due to ") + bb::NameOf(result));
        bb::Log::Info(std::string("<color=red> Failed to Authenticate due to ") +
                      bb::NameOf(result) + "</color>");
    }
}

void RegisterGamesSignInManager(bb::TypeRegistry& r) {
    r.Class<GamesSignInManager, bb::Behaviour>("GamesSignInManager")
        .Field("status", &GamesSignInManager::status)
        .Field("info", &GamesSignInManager::info)
        .Operation("BasicSignInBtn", &GamesSignInManager::BasicSignInBtn)
        .Operation("SignOutBtn", &GamesSignInManager::SignOutBtn)
        .Operation("ConfigureSignIn", &GamesSignInManager::ConfigureSignIn);
}
