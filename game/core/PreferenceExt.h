#pragma once
#include <string>

namespace game {

// Bools and doubles on top of the preference store's integers and strings. A bool is the integer 1
// (true) or 0 (false) and reads true only for exactly 1. A double is its shortest round-trip text.
class PreferenceExt {
public:
    static void SetBool(const std::string& name, bool booleanValue);
    static bool GetBool(const std::string& name);
    static bool GetBool(const std::string& name, bool defaultValue);

    static void SetDouble(const std::string& key, double value);
    static double GetDouble(const std::string& key, double defaultValue);
    static double GetDouble(const std::string& key);

    // Text that parses back to exactly `value`; the same on every device (no locale).
    static std::string DoubleToString(double value);
    // 0 for empty text; 0 with a warning for text that is not a number.
    static double StringToDouble(const std::string& text);
};

}  // namespace game
