/*
 * Simulates signing in: Authenticate settles its result when called and, after a delay on the main
 * thread, updates signedIn_ and reports through the callback. InitializeInstance and Activate must
 * both have run, in either order, or the result is DeveloperError. inProgress_ lets one attempt
 * run at a time.
 */
#include "platform/services/local_sign_in.h"

#include "platform/core/log.h"
#include "platform/services/main_thread.h"

namespace bb {

const char* NameOf(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::UiSignInRequired:
            return "UiSignInRequired";
        case SignInStatus::DeveloperError:
            return "DeveloperError";
        case SignInStatus::NetworkError:
            return "NetworkError";
        case SignInStatus::InternalError:
            return "InternalError";
        case SignInStatus::Canceled:
            return "Canceled";
        case SignInStatus::AlreadyInProgress:
            return "AlreadyInProgress";
        case SignInStatus::Failed:
            return "Failed";
        case SignInStatus::NotAuthenticated:
            return "NotAuthenticated";
    }
    return "Failed";
}

LocalSignIn::LocalSignIn(LocalSignInSettings settings) : settings_(std::move(settings)) {}

void LocalSignIn::InitializeInstance(const SignInClientConfiguration& configuration) {
    configuration_ = configuration;
    configured_ = true;
}

void LocalSignIn::Authenticate(SignInInteractivity interactivity,
                               std::function<void(SignInStatus)> done) {
    auto answer = [done](SignInStatus s) {
        if (done)
            done(s);
    };
    // The order of the tests matters: because signedIn_ is checked before NoPrompt, a silent call
    // succeeds once a player is signed in and gives UiSignInRequired when none is. A configured
    // failure passes through a silent call unchanged.
    SignInStatus result = settings_.answer;
    if (!configured_ || !active_)
        result = SignInStatus::DeveloperError;  // the client was never set up
    else if (inProgress_)
        result = SignInStatus::AlreadyInProgress;
    else if (signedIn_)
        result = SignInStatus::Success;
    else if (interactivity == SignInInteractivity::NoPrompt && result == SignInStatus::Success)
        result =
            SignInStatus::UiSignInRequired;  // a local profile is only taken through the prompt
    // Answered without the delay and without touching inProgress_, which a running attempt clears
    // when it ends.
    if (result == SignInStatus::AlreadyInProgress) {
        MainThread::Post([answer, result] { answer(result); });
        return;
    }
    inProgress_ = true;
    std::weak_ptr<bool> alive = alive_;
    MainThread::PostAfter(settings_.seconds, [this, alive, answer, result] {
        // After destruction the attempt is dropped and done is not called.
        if (alive.expired())
            return;
        // State is updated before the callback, so done sees the new isAuthenticated() and may
        // start another attempt.
        inProgress_ = false;
        signedIn_ = result == SignInStatus::Success;
        if (signedIn_)
            Log::Info("Sign-in: signed in as '" + settings_.profileName + "'");
        answer(result);
    });
}

void LocalSignIn::SignOut() {
    signedIn_ = false;
}

}  // namespace bb
