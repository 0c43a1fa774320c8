// ForcedAdsBehaviour: decides from a stored counter and four tunable numbers (from remote
// configuration when it answers) whether a forced ad is due.
#pragma once

#include "platform/core/component.h"
#include "platform/reflect/response_list.h"
#include "platform/services/remote_config.h"
#include "platform/services/task.h"

namespace bb {
class TypeRegistry;
}

class ForcedAdsBehaviour : public bb::Behaviour {
public:
    int startLevel = 5;           // counter value from which forced ads may appear
    int range = 10;               // width of one band of counter values
    int adFrequnecy = 3;          // base spacing of forced ads in counter steps
    float showProbability = 100;  // percent chance of an ad in the probability band
    bb::ResponseList<> OnShowAd;  // invoked when an ad is due
    bool checkOnStart = true;
    bool increaseOnCheck = false;
    bool useRemoteConfig = true;
    bb::DependencyStatus dependencyStatus = bb::DependencyStatus::UnavailableOther;
    bool isRemoteConfigReady = false;

    // The forced-ad counter, kept in the store ("ForcedsAdsBhv_L") and shared by every schedule.
    static int L();
    static void SetL(int value);

    void Start() override;

    void Increment();
    void _CheckBehavoiur(bool increment);

    void InitializeRemoteConfig();
    void FetchRemoteConfig();
    bb::Task<> FetchDataAsync();
    void FetchComplete(bb::Task<> task);
    void ShowData();

private:
    void FallBack();
};

void RegisterForcedAdsBehaviour(bb::TypeRegistry& registry);
