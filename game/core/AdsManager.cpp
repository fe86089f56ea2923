#include "game/core/AdsManager.h"

#include "engine/data/ComponentRegistry.h"

SALVO_REGISTER_COMPONENT(AdsManager)

void AdsManager::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed) {
    onSuccessRewarded = std::move(onSuccess);
    onFailedRewarded = std::move(onFailed);
}
