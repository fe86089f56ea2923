#pragma once
#include "engine/data/web/KeyValueStorage.h"

namespace engine {

// The page's localStorage. Every call is synchronous: a Set that returned is in the browser's
// storage for the next load of the page; one the browser refuses (storage off, quota) says so.
class BrowserStorage final : public KeyValueStorage {
public:
    Status Get(const std::string& key, std::string& value, std::string& problem) const override;
    bool Set(const std::string& key, const std::string& value, std::string& problem) override;
    bool Remove(const std::string& key, std::string& problem) override;
    bool Copy(const std::string& from, const std::string& to, std::string& problem) override;
    std::string Name() const override { return "localStorage"; }
};

}  // namespace engine
