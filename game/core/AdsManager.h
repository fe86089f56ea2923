#pragma once
#include <functional>
#include <string>

#include "engine/data/FieldTable.h"
#include "game/core/Singleton.h"

namespace game {

// The advertising facade. This build shows no advertising: every operation is empty, no rewarded
// video is ever ready, and no callback is ever called.
class AdsManager : public Singleton<AdsManager> {
    SALVO_COMPONENT(AdsManager)
public:
    AdsManager() = default;

    std::function<void()> onSuccessRewarded;
    std::function<void()> onFailedRewarded;
    std::string iosKey;
    std::string androidKey;
    int countInterstitial = 0;

    SALVO_FIELDS(AdsManager, SALVO_FIELD(iosKey), SALVO_FIELD(androidKey), SALVO_FIELD(countInterstitial))

    bool IsRewardedVideoReady() const { return false; }
    // Keeps the callbacks for a video that never plays.
    void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed);
    void LoadInterstitial() {}
    void ShowInterstitial() {}
    void SendFirebaseAnalytics(const std::string& /*name*/, const std::string& /*id*/, const std::string& /*content*/) {
    }
    void SendFirebaseAnalytics(const std::string& /*name*/) {}
};

}  // namespace game
