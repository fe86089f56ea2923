#pragma once
#include <vector>

namespace engine {

class Behaviour;

// The behaviours one frame pass calls, packed densely so the pass touches nothing else.
// Each member remembers its slot; removal during a pass leaves a hole that is closed after it.
class UpdateList {
public:
    // Room for a busy battle's behaviours (and the holes a pass leaves), so that effects shown in a
    // frame do not grow the list: 32 KB a list.
    static constexpr std::size_t RESERVED = 2048;

    UpdateList() { entries.reserve(RESERVED); }

    void Add(Behaviour* behaviour, int& slot);
    void Remove(int& slot);

    template <class Call>
    void Run(Call call) {
        running = true;
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i)
            if (Behaviour* b = entries[i].behaviour) call(b);
        running = false;
        if (holes) Compact();
    }
    std::size_t Size() const { return entries.size(); }

private:
    struct Entry {
        Behaviour* behaviour;
        int* slot;
    };
    void Compact();

    std::vector<Entry> entries;
    bool running = false;
    bool holes = false;
};

}  // namespace engine
