/*
 * Stores the two rewarded-video callbacks, replacing any earlier pair, and calls neither.
 */
#include "game/core/AdsManager.h"

namespace game {

void AdsManager::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed) {
    onSuccessRewarded = std::move(onSuccess);
    onFailedRewarded = std::move(onFailed);
}

}  // namespace game
