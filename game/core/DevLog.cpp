/*
 * Forwards the boolean helpers to PreferenceExt unchanged, so values written through either class
 * can be read through the other.
 */
#include "game/core/DevLog.h"

#include "game/core/PreferenceExt.h"

namespace game {

void DevLog::SetBool(const std::string& name, bool value) { PreferenceExt::SetBool(name, value); }

bool DevLog::GetBool(const std::string& name) { return PreferenceExt::GetBool(name); }

bool DevLog::GetBool(const std::string& name, bool defaultValue) { return PreferenceExt::GetBool(name, defaultValue); }

}  // namespace game
