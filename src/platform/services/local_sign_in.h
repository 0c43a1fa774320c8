// LocalSignIn: sign-in with a local profile name (a setting). It can be told to answer as a
// player who cancels the prompt or as a platform that fails, and answers after a short delay.
#pragma once

#include <memory>
#include <string>

#include "platform/services/sign_in.h"

namespace bb {

struct LocalSignInSettings {
    std::string profileName = "Player";
    // What the next authentications answer (Success signs in as profileName).
    SignInStatus answer = SignInStatus::Success;
    float seconds = 0.4f;  // real time until the answer
};

class LocalSignIn final : public SignInService {
public:
    explicit LocalSignIn(LocalSignInSettings settings = {});
    void SetAnswer(SignInStatus answer) { settings_.answer = answer; }

    void InitializeInstance(const SignInClientConfiguration& configuration) override;
    void Activate() override { active_ = true; }
    void Authenticate(SignInInteractivity interactivity,
                      std::function<void(SignInStatus)> done) override;
    void SignOut() override;
    bool isAuthenticated() const override { return signedIn_; }
    std::string PlayerName() const override { return signedIn_ ? settings_.profileName : ""; }

    bool isActive() const { return active_; }
    bool configured() const { return configured_; }
    const SignInClientConfiguration& configuration() const { return configuration_; }

private:
    LocalSignInSettings settings_;
    SignInClientConfiguration configuration_;
    bool configured_ = false, active_ = false, signedIn_ = false, inProgress_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bb
