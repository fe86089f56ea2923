/*
 * Forwards each call to the vibration of the one shared device, so no switch state is kept here.
 */
#include "game/audio/Haptics.h"

#include "engine/device/Device.h"

namespace game {

void Haptics::Vibrate(int milliseconds) { engine::Device::Instance().vibration.Vibrate(milliseconds); }

bool Haptics::IsEnabled() { return engine::Device::Instance().vibration.IsEnabled(); }

void Haptics::SetEnabled(bool enabled) { engine::Device::Instance().vibration.SetEnabled(enabled); }

}  // namespace game
