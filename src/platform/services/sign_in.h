// SignInService: the games-services platform — client configuration, activation, authentication
// with an interactivity, sign-out and the signed-in player's name. Results arrive on the main
// thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bb {

enum class SignInInteractivity { NoPrompt, CanPromptOnce, CanPromptAlways };

enum class SignInStatus {
    Success,
    UiSignInRequired,
    DeveloperError,
    NetworkError,
    InternalError,
    Canceled,
    AlreadyInProgress,
    Failed,
    NotAuthenticated,
};
// The platform's name of a result ("Success", "Canceled" ...).
const char* NameOf(SignInStatus status);

// How the platform client is set up; every option off by default.
struct SignInClientConfiguration {
    bool enableSavedGames = false;
    std::vector<std::string> scopes;
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
    bool requestIdToken = false;
    bool requestEmail = false;
    std::string accountName;
};

class SignInService {
public:
    virtual ~SignInService() = default;
    virtual void InitializeInstance(const SignInClientConfiguration& configuration) = 0;
    // Makes this platform the game's active social platform.
    virtual void Activate() = 0;
    virtual void Authenticate(SignInInteractivity interactivity,
                              std::function<void(SignInStatus)> done) = 0;
    virtual void SignOut() = 0;
    virtual bool isAuthenticated() const = 0;
    // The signed-in player's display name (empty while signed out).
    virtual std::string PlayerName() const = 0;
};

}  // namespace bb
