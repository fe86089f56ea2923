#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/data/FieldLink.h"

namespace engine {

// What a field codec reading a template value talks to: where in the file it is (for the one
// error message a bad value gets), and where to leave references and asset paths for checking.
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;

    // Records why the value is refused, at the current JSON pointer. The first failure wins.
    virtual void Fail(std::string reason) = 0;
    virtual void Enter(std::size_t index) = 0;
    virtual void Enter(std::string_view key) = 0;
    virtual void Leave() = 0;
    // The link is resolved once the whole template is read; it must stay where it is until then.
    // A null filter asks for an object.
    virtual void AddLink(FieldLink& link, const FieldComponentFilter* filter) = 0;
    virtual void NoteAssetPath(const std::string& path) = 0;

    // Enter for the lifetime of a scope.
    class Scope {
    public:
        Scope(FieldReadContext& c, std::size_t index) : context(c) { context.Enter(index); }
        Scope(FieldReadContext& c, std::string_view key) : context(c) { context.Enter(key); }
        ~Scope() { context.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReadContext& context;
    };
};

}  // namespace engine
