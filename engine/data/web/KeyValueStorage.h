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
    // Puts the value under `from` under `to` as well, exactly as stored (the browser's strings may hold
    // what no UTF-8 byte string can carry, such as a lone surrogate): false with why when there is no
    // value or the copy could not be made.
    virtual bool Copy(const std::string& from, const std::string& to, std::string& problem) {
        std::string value;
        if (Get(from, value, problem) != Status::FOUND) {
            if (problem.empty()) problem = "there is no value under '" + from + "'";
            return false;
        }
        return Set(to, value, problem);
    }
    // Where the values live, for messages ("localStorage").
    virtual std::string Name() const = 0;
};

}  // namespace engine
