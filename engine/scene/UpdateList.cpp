/*
 * Keeps behaviours in a dense array and writes each one's index back through its slot pointer,
 * where -1 means not listed. The slot integer must stay at the same address while listed.
 */
#include "engine/scene/UpdateList.h"

namespace engine {

void UpdateList::Add(Behaviour* behaviour, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(entries.size());
    entries.push_back({behaviour, &slot});
}

void UpdateList::Remove(int& slot) {
    if (slot < 0) return;
    const auto index = static_cast<std::size_t>(slot);
    slot = -1;
    if (running) {
        entries[index] = {nullptr, nullptr};
        holes = true;
        return;
    }
    if (index + 1 != entries.size()) {
        // The last entry fills the gap: removing index 1 of 4 moves entry 3 to 1.
        entries[index] = entries.back();
        *entries[index].slot = static_cast<int>(index);
    }
    entries.pop_back();
}

void UpdateList::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].behaviour) continue;
        entries[out] = entries[i];
        *entries[out].slot = static_cast<int>(out);
        ++out;
    }
    entries.resize(out);
    holes = false;
}

}  // namespace engine
