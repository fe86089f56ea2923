#pragma once
#include <string>
#include <vector>

#include "game/replay/ReplayLibrary.h"

// The page's kept replays: one localStorage item per file under "salvo/replays/<name>", the bytes
// in base64, beside the preference record. A full storage refuses the write and says so; the
// record is never touched.
class WebReplayShelf : public game::ReplayShelf {
public:
    static constexpr const char* PREFIX = "salvo/replays/";
    std::vector<std::string> Names() const override;
    bool Read(const std::string& name, std::string& bytes) const override;
    bool Write(const std::string& name, const std::string& bytes) override;
    void Remove(const std::string& name) override;
};
