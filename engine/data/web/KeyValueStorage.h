#pragma once
#include <string>

namespace engine {

// A page's key → text storage (the browser's localStorage): each Set either lands whole or not at
// all, and one that returned is there for the next page of the same origin. Implementations say why
// when the storage cannot be used (storage off, quota full).
class KeyValueStorage {
public:
    enum class Status { FOUND, MISSING, FAILED };

    virtual ~KeyValueStorage() = default;
    virtual Status Get(const std::string& key, std::string& value, std::string& problem) const = 0;
    virtual bool Set(const std::string& key, const std::string& value, std::string& problem) = 0;
    virtual bool Remove(const std::string& key, std::string& problem) = 0;
    // Where the values live, for messages ("localStorage").
    virtual std::string Name() const = 0;
};

}  // namespace engine
