/*
 * Turns a recording into a compact string of bytes and back, and keeps such strings on disk.
 * Fields carry no labels, so Encode and Decode must go through them in the same order, and each
 * Write function has to match its Read function. Series are stored as differences from the entry
 * before, which keeps the variable-length numbers short. The tick steps come before events,
 * checksums and result because their count is the frame limit the others are read against. Decode
 * fills a recording of its own and hands it over only when everything has passed.
 */
#include "game/replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <bit>

namespace game {
namespace {

// Eight characters without a closing zero, so it is compared and copied by its size, not as a
// string.
constexpr char MAGIC[8] = {'S', 'A', 'L', 'V', 'O', 'R', 'P', 'Y'};
constexpr std::size_t TRAILER = 8;  // FNV-1a of everything before it
// A float holds every whole number up to 16777216 exactly, so whole coordinates within this limit
// survive the way through integers unchanged.
constexpr float MAX_COORDINATE = 1e6f;
constexpr std::int64_t MAX_TICK_STEP = 1LL << 40;
constexpr int MAX_SCREEN = 16384;

// The cast to unsigned char matters: a byte above 127 would otherwise spread its sign over the
// upper bits of the hash.
std::uint64_t Fnv1a(const char* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// The reverse: 3 gives 1 with all bits flipped, which is -2.
std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// Appends to out and has no failure of its own. Fixed-size integers go low byte first by shifting,
// so the bytes do not depend on the machine's own order.
class Writer {
public:
    void Bytes(const void* data, std::size_t n) { out.append(static_cast<const char*>(data), n); }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes the bytes
    // 0xAC 0x02, and anything below 128 takes one byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<char>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<char>(v));
    }
    void Signed(std::int64_t v) { Var(ZigZag(v)); }
    // The bits are stored as they are, so a clock value comes back exactly and not rounded.
    void Double(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    // A coordinate that is a whole number (the usual case: pixels) is its difference from the
    // previous one, tagged even; any other float is tagged odd and written whole.
    void Coordinate(float v, float& previous) {
        const float whole = std::nearbyint(v);
        // The previous coordinate has to be whole and in range too, as the reader adds the
        // difference to it. From 100 to 103 the difference 3 becomes 6, then 12 with the even tag.
        if (whole == v && std::fabs(v) <= MAX_COORDINATE && std::fabs(previous) <= MAX_COORDINATE &&
            std::nearbyint(previous) == previous) {
            Var(ZigZag(static_cast<std::int64_t>(v) - static_cast<std::int64_t>(previous)) << 1);
        } else {
            Var(1);
            U32(std::bit_cast<std::uint32_t>(v));
        }
        // Updated on both paths, and likewise in the reader; the two have to agree on what the
        // next difference is taken from.
        previous = v;
    }
    std::string out;
};

// Every read is checked against what is left; the first failure names what was being read and
// every later read fails too.
class Reader {
public:
    // Keeps a reference to the bytes, which must outlive the reader. The end given leaves out the
    // trailer.
    Reader(const std::string& bytes, std::size_t end) : data(bytes), size(end) {}
    // Returns false so that callers can fail and return in one statement. Only the first problem
    // is kept, since later ones would merely follow from it.
    bool Fail(const std::string& what) {
        if (problem.empty()) problem = what;
        return false;
    }
    bool Bytes(void* into, std::size_t n, const char* what) {
        if (!problem.empty()) return false;
        // Compared with what is left rather than as at + n, which could wrap; at never passes
        // size, so the subtraction cannot.
        if (size - at < n) return Fail(std::string("truncated in ") + what);
        std::memcpy(into, data.data() + at, n);
        at += n;
        return true;
    }
    bool U64(std::uint64_t& v, const char* what) {
        unsigned char b[8];
        if (!Bytes(b, 8, what)) return false;
        v = 0;
        // Built from the last byte down because the lowest byte was written first.
        for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
        return true;
    }
    bool U32(std::uint32_t& v, const char* what) {
        unsigned char b[4];
        if (!Bytes(b, 4, what)) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
        return true;
    }
    bool Var(std::uint64_t& v, const char* what) {
        v = 0;
        // Ten groups of seven bits are enough for 64; a number still going on after the tenth is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned char b = 0;
            if (!Bytes(&b, 1, what)) return false;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail(std::string("overlong number in ") + what);
    }
    bool Signed(std::int64_t& v, const char* what) {
        std::uint64_t raw = 0;
        if (!Var(raw, what)) return false;
        v = UnZigZag(raw);
        return true;
    }
    // The range is tested on the 64-bit value before it is narrowed, so the limits given must
    // themselves fit an int. On failure v keeps what it had.
    bool Int(int& v, long long lo, long long hi, const char* what) {
        std::int64_t raw = 0;
        if (!Signed(raw, what)) return false;
        if (raw < lo || raw > hi) return Fail(std::string(what) + " out of range: " + std::to_string(raw));
        v = static_cast<int>(raw);
        return true;
    }
    bool Count(std::uint32_t& v, std::uint32_t limit, std::size_t minBytesEach, const char* what) {
        std::uint64_t raw = 0;
        if (!Var(raw, what)) return false;
        // The limit comes first and keeps the product below from overflowing. With 5 bytes each,
        // 1000 entries need 5000 bytes left; a minimum of 0 turns that test off. Callers reserve
        // memory by this count, so both tests must come before that.
        if (raw > limit) return Fail(std::string("too many ") + what + ": " + std::to_string(raw));
        // Each entry takes at least minBytesEach: a count the rest of the file cannot hold is a lie.
        if (raw * minBytesEach > size - at) return Fail(std::string("truncated in ") + what);
        v = static_cast<std::uint32_t>(raw);
        return true;
    }
    bool Double(double& v, double lo, double hi, const char* what) {
        std::uint64_t raw = 0;
        if (!U64(raw, what)) return false;
        v = std::bit_cast<double>(raw);
        // The finite test is needed because a NaN compares false with both limits and would pass
        // them.
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(std::string(what) + " out of range");
        return true;
    }
    bool Float(float& v, double lo, double hi, const char* what) {
        double d = 0;
        if (!Double(d, lo, hi, what)) return false;
        v = static_cast<float>(d);
        // Floats are stored as doubles, and only a value that a float holds exactly is accepted:
        // 0.5 passes, the double nearest to 0.1 does not.
        if (static_cast<double>(v) != d) return Fail(std::string(what) + " is not a float");
        return true;
    }
    bool Coordinate(float& v, float& previous, const char* what) {
        std::uint64_t raw = 0;
        if (!Var(raw, what)) return false;
        if (raw & 1) {
            // The writer's only odd tag is 1, so the other odd numbers have no meaning.
            if (raw != 1) return Fail(std::string("bad tag in ") + what);
            std::uint32_t bits = 0;
            if (!U32(bits, what)) return false;
            v = std::bit_cast<float>(bits);
            if (!std::isfinite(v) || std::fabs(v) > MAX_COORDINATE) return Fail(std::string(what) + " out of range");
        } else {
            // A difference is only written from a whole coordinate; after a fractional one the
            // writer stores the float itself.
            if (std::nearbyint(previous) != previous) return Fail(std::string("bad difference in ") + what);
            // For a stored 12 and a previous 100, half of 12 is 6, which unfolds to 3 and gives
            // 103. The halved number has at most 63 bits, so this sum cannot overflow before its
            // range is tested.
            const std::int64_t value = static_cast<std::int64_t>(previous) + UnZigZag(raw >> 1);
            if (value < -static_cast<std::int64_t>(MAX_COORDINATE) || value > static_cast<std::int64_t>(MAX_COORDINATE))
                return Fail(std::string(what) + " out of range");
            v = static_cast<float>(value);
        }
        previous = v;
        return true;
    }
    bool AtEnd() const { return at == size; }
    std::string problem;

private:
    const std::string& data;
    std::size_t size;
    std::size_t at = 0;
};

void WriteTime(Writer& w, const engine::TimeState& t) {
    // The order here is the order ReadTime expects. Widening the floats below to double loses
    // nothing.
    for (double v : {t.time, t.unscaledTime, t.fixedTime, t.fixedAccumulator}) w.Double(v);
    for (float v : {t.deltaTime, t.unscaledDeltaTime, t.timeScale, t.fixedDeltaTime, t.maximumDeltaTime})
        w.Double(static_cast<double>(v));
    w.Var(t.frameCount);
    w.Var(t.fixedStepCount);
}

bool ReadTime(Reader& r, engine::TimeState& t) {
    // The value is 365 days in seconds, 31536000, and limits all three clocks.
    constexpr double DAY = 86400.0 * 365.0;
    // The results of these reads can be ignored: after a first failure the reader refuses
    // everything else, so one look at problem at the end is enough.
    r.Double(t.time, 0.0, DAY, "game time");
    r.Double(t.unscaledTime, 0.0, DAY, "real time");
    r.Double(t.fixedTime, 0.0, DAY, "fixed time");
    r.Double(t.fixedAccumulator, 0.0, 10.0, "fixed-step remainder");
    r.Float(t.deltaTime, 0.0, 10.0, "frame step");
    r.Float(t.unscaledDeltaTime, 0.0, 1e9, "real frame step");
    r.Float(t.timeScale, 0.0, 100.0, "time scale");
    r.Float(t.fixedDeltaTime, 1e-4, 1.0, "fixed step");
    r.Float(t.maximumDeltaTime, 1e-4, 10.0, "longest frame step");
    std::uint64_t frames = 0;
    std::uint64_t steps = 0;
    r.Var(frames, "frame count");
    r.Var(steps, "fixed-step count");
    t.frameCount = frames;
    t.fixedStepCount = steps;
    // Asked only if all reads went through, so that an earlier problem is the one reported.
    if (r.problem.empty() && (frames > (1ULL << 40) || steps > (1ULL << 40))) return r.Fail("frame count out of range");
    return r.problem.empty();
}

void WriteRecord(Writer& w, const BattleRecording::Record& rec) {
    for (int v : {rec.level, rec.money, rec.upgradeWeapon, rec.upgradeDefense, rec.upgradeReload, rec.skinUsed,
                  rec.weaponUsed, rec.totalSkin, rec.totalWeapon})
        w.Signed(v);
    w.Var(rec.tutorial ? 1 : 0);
    w.Var(rec.skinBought);
    w.Var(rec.weaponBought);
}

bool ReadRecord(Reader& r, BattleRecording::Record& rec) {
    constexpr long long BIG = 2147483647LL;
    r.Int(rec.level, 1, BIG, "level");
    // -BIG - 1 is the lowest int, so money may take any value an int can have.
    r.Int(rec.money, -BIG - 1, BIG, "money");
    r.Int(rec.upgradeWeapon, 1, BIG, "weapon upgrade");
    r.Int(rec.upgradeDefense, 1, BIG, "defense upgrade");
    r.Int(rec.upgradeReload, 1, BIG, "reload upgrade");
    // The same 32 places, 0 to 31, that the purchase masks below have bits for.
    r.Int(rec.skinUsed, 0, 31, "hull skin in use");
    r.Int(rec.weaponUsed, 0, 31, "gun set in use");
    r.Int(rec.totalSkin, 0, BIG, "hull skin count");
    r.Int(rec.totalWeapon, 0, BIG, "gun set count");
    std::uint64_t tutorial = 0;
    std::uint64_t skins = 0;
    std::uint64_t weapons = 0;
    r.Var(tutorial, "tutorial flag");
    r.Var(skins, "hull skins bought");
    r.Var(weapons, "gun sets bought");
    if (!r.problem.empty()) return false;
    // The masks were read as 64-bit numbers and are tested before the casts, which would silently
    // drop the upper bits.
    if (tutorial > 1 || skins > 0xffffffffULL || weapons > 0xffffffffULL) return r.Fail("purchase flags out of range");
    rec.tutorial = tutorial == 1;
    rec.skinBought = static_cast<std::uint32_t>(skins);
    rec.weaponBought = static_cast<std::uint32_t>(weapons);
    return true;
}

// Runs of equal steps: (length, step − previous run's step).
void WriteSteps(Writer& w, const std::vector<std::int64_t>& steps) {
    std::vector<std::pair<std::uint64_t, std::int64_t>> runs;
    for (std::int64_t s : steps) {
        if (!runs.empty() && runs.back().second == s)
            ++runs.back().first;
        else
            runs.push_back({1, s});
    }
    // Both totals go first so that the reader can reserve and check. Steps of 2, 2, 2, 3 are
    // written as 4 frames, 2 runs, then (3, +2) and (1, +1).
    w.Var(steps.size());
    w.Var(runs.size());
    std::int64_t previous = 0;
    for (const auto& [length, step] : runs) {
        w.Var(length);
        w.Signed(step - previous);
        previous = step;
    }
}

bool ReadSteps(Reader& r, std::vector<std::int64_t>& steps) {
    std::uint32_t frames = 0;
    std::uint32_t runs = 0;
    // A minimum of 0 bytes each, because one run of a few bytes can stand for thousands of frames.
    if (!r.Count(frames, ReplayFile::MAX_FRAMES, 0, "frames")) return false;
    // Every run covers at least one frame and takes at least two bytes, one for its length and one
    // for its step.
    if (!r.Count(runs, frames, 2, "clock runs")) return false;
    steps.reserve(frames);
    std::int64_t previous = 0;
    for (std::uint32_t i = 0; i < runs; ++i) {
        std::uint64_t length = 0;
        std::int64_t difference = 0;
        if (!r.Var(length, "clock run") || !r.Signed(difference, "clock run")) return false;
        // Tested before the insert, so a false length cannot grow the list past the announced
        // frames; it also keeps frames - steps.size() from going below zero.
        if (length == 0 || length > frames - steps.size()) return r.Fail("clock runs do not add up to the frames");
        // Limiting the difference before the addition keeps the sum far from overflowing.
        if (difference > MAX_TICK_STEP || difference < -MAX_TICK_STEP) return r.Fail("clock step out of range");
        const std::int64_t step = previous + difference;
        if (step < 0 || step > MAX_TICK_STEP) return r.Fail("clock step out of range");
        steps.insert(steps.end(), length, step);
        previous = step;
    }
    if (steps.size() != frames) return r.Fail("clock runs do not add up to the frames");
    return true;
}

// The bits of an event's kind in its head: two in format 1 (the pointer and back), three since.
int KindBits(std::uint64_t version) { return version == 1 ? 2 : 3; }

// Kinds without a position. Writer and reader both skip x and y for these, so a change here
// changes the format.
bool IsKey(engine::InputEventKind kind) {
    return kind == engine::InputEventKind::BACK || kind == engine::InputEventKind::PAUSE ||
           kind == engine::InputEventKind::CONFIRM;
}

// Head: frame difference, kind and "extra finger" bit in one number; then the finger's id when
// extra, then x and y for pointer events.
void WriteEvents(Writer& w, const std::vector<BattleRecording::Event>& events) {
    w.Var(events.size());
    const int bits = KindBits(ReplayFile::VERSION);
    std::uint32_t frame = 0;
    float x = 0.0f;
    float y = 0.0f;
    for (const auto& e : events) {
        const std::uint64_t kind = static_cast<std::uint64_t>(e.event.kind);
        // Events must be in frame order, as a step backwards would wrap the unsigned difference.
        // With three kind bits, an event of kind 1 from the primary finger, two frames after the
        // one before, gives (2 << 4) | (1 << 1) = 34.
        w.Var((static_cast<std::uint64_t>(e.frame - frame) << (bits + 1)) | (kind << 1) | (e.event.primary ? 0 : 1));
        frame = e.frame;
        if (!e.event.primary) w.Signed(e.event.pointerId);
        // x and y stay as they are, so the next pointer event is measured from the last pointer
        // event and not from the key.
        if (IsKey(e.event.kind)) continue;
        w.Coordinate(e.event.position.x, x);
        w.Coordinate(e.event.position.y, y);
    }
}

bool ReadEvents(Reader& r, std::vector<BattleRecording::Event>& events, std::uint32_t frames, std::uint64_t version) {
    std::uint32_t count = 0;
    if (!r.Count(count, ReplayFile::MAX_EVENTS, 1, "events")) return false;
    events.reserve(count);
    const int bits = KindBits(version);
    std::uint32_t frame = 0;
    float x = 0.0f;
    float y = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t head = 0;
        if (!r.Var(head, "event")) return false;
        // For 34 with three kind bits: 34 >> 1 is 17, whose low three bits give kind 1, and 34 >>
        // 4 gives the two frames.
        const std::uint64_t kind = (head >> 1) & ((1u << bits) - 1);
        // The kind bits can hold numbers beyond the last known kind, so this comes before the cast
        // to the enum. A kind added after CONFIRM has to be let in here.
        if (kind > static_cast<std::uint64_t>(engine::InputEventKind::CONFIRM))
            return r.Fail("event of unknown kind " + std::to_string(kind));
        // Differences are never negative, so the events come out in frame order, which the
        // replayer's forward-only index relies on.
        const std::uint64_t next = frame + (head >> (bits + 1));
        if (next < 1 || next > frames) return r.Fail("event at frame " + std::to_string(next) + " outside the battle");
        BattleRecording::Event e;
        e.frame = static_cast<std::uint32_t>(next);
        frame = e.frame;
        e.event.kind = static_cast<engine::InputEventKind>(kind);
        e.event.primary = (head & 1) == 0;
        if (!e.event.primary && !r.Signed(e.event.pointerId, "finger id")) return false;
        if (!IsKey(e.event.kind) &&
            !(r.Coordinate(e.event.position.x, x, "event x") && r.Coordinate(e.event.position.y, y, "event y")))
            return false;
        events.push_back(e);
    }
    return true;
}

void WriteChecks(Writer& w, const std::vector<BattleRecording::Check>& checks) {
    w.Var(checks.size());
    std::uint32_t frame = 0;
    for (const auto& c : checks) {
        w.Var(c.frame - frame);
        frame = c.frame;
        // Sums are spread over all 32 bits, so a fixed four bytes is mostly shorter than a
        // variable-length number.
        w.U32(c.sum);
    }
}

bool ReadChecks(Reader& r, std::vector<BattleRecording::Check>& checks, std::uint32_t frames) {
    std::uint32_t count = 0;
    // Five bytes at least: one for the frame difference and four for the sum.
    if (!r.Count(count, ReplayFile::MAX_CHECKS, 5, "checksums")) return false;
    checks.reserve(count);
    std::uint32_t frame = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t difference = 0;
        BattleRecording::Check c;
        if (!r.Var(difference, "checksum") || !r.U32(c.sum, "checksum")) return false;
        // Only the first may have a difference of 0. Two checksums on one frame would hold up the
        // replayer, which compares one a frame and then waits for the next one's frame.
        if ((i > 0 && difference == 0) || frame + difference > frames)
            return r.Fail("checksum frames out of order or outside the battle");
        c.frame = frame + static_cast<std::uint32_t>(difference);
        frame = c.frame;
        checks.push_back(c);
    }
    return true;
}

void WriteResult(Writer& w, const BattleRecording::Result& res) {
    w.Var(res.win ? 1 : 0);
    for (int v : {res.kills, res.hits, res.reward, res.volleys}) w.Signed(v);
    w.Var(res.decidedFrame);
}

bool ReadResult(Reader& r, BattleRecording::Result& res, std::uint32_t frames) {
    constexpr long long BIG = 2147483647LL;
    std::uint64_t win = 0;
    std::uint64_t decided = 0;
    r.Var(win, "result");
    r.Int(res.kills, 0, BIG, "kills");
    r.Int(res.hits, 0, BIG, "hits");
    r.Int(res.reward, -BIG - 1, BIG, "reward");
    r.Int(res.volleys, 0, BIG, "volleys");
    r.Var(decided, "decisive frame");
    if (!r.problem.empty()) return false;
    // Both are still 64-bit here, so the test comes before they are narrowed. A decided frame
    // equal to the last frame is allowed.
    if (win > 1 || decided > frames) return r.Fail("result out of range");
    res.win = win == 1;
    res.decidedFrame = static_cast<std::uint32_t>(decided);
    return true;
}

}  // namespace

std::string ReplayFile::Encode(const BattleRecording& rec) {
    Writer w;
    w.Bytes(MAGIC, sizeof MAGIC);
    w.Var(VERSION);
    WriteRecord(w, rec.record);
    w.Signed(rec.stage);
    w.U64(rec.seed);
    w.Signed(rec.screenWidth);
    w.Signed(rec.screenHeight);
    w.Double(rec.tickSeconds);
    w.Signed(rec.startTicks);
    w.Double(rec.startReading);
    WriteTime(w, rec.startTime);
    WriteSteps(w, rec.tickSteps);
    WriteEvents(w, rec.events);
    WriteChecks(w, rec.checks);
    WriteResult(w, rec.result);
    // The hash is worked out before U64 appends it, so it covers everything up to the trailer and
    // not the trailer itself.
    w.U64(Fnv1a(w.out.data(), w.out.size()));
    // A member of a local is not moved by a plain return, so the move is asked for to avoid
    // copying the whole string.
    return std::move(w.out);
}

bool ReplayFile::Decode(const std::string& bytes, BattleRecording& out, std::string& problem) {
    if (bytes.size() > MAX_BYTES) {
        problem = "larger than " + std::to_string(MAX_BYTES) + " bytes";
        return false;
    }
    // The length test comes first: it makes sure the bytes compared exist and keeps the
    // subtraction below from wrapping.
    if (bytes.size() < sizeof MAGIC + TRAILER || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        problem = "not a replay file";
        return false;
    }
    const std::size_t body = bytes.size() - TRAILER;
    std::uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = (stored << 8) | static_cast<unsigned char>(bytes[body + i]);
    // Tested before any field is read, so ordinary damage is reported as damage and not as some
    // odd value out of range.
    if (stored != Fnv1a(bytes.data(), body)) {
        problem = "damaged (its checksum does not match its contents)";
        return false;
    }
    Reader r(bytes, body);
    char magic[sizeof MAGIC];
    // Already compared above; read again only to move the reader past it.
    r.Bytes(magic, sizeof magic, "header");
    std::uint64_t version = 0;
    r.Var(version, "version");
    // Older formats are still read. The version goes on to ReadEvents, the one place where they
    // differ.
    if (r.problem.empty() && (version < 1 || version > VERSION)) {
        problem = "written by another version of the game (format " + std::to_string(version) + ")";
        return false;
    }
    BattleRecording rec;
    ReadRecord(r, rec.record);
    r.Int(rec.stage, 1, 1000000, "stage");
    r.U64(rec.seed, "seed");
    r.Int(rec.screenWidth, 16, MAX_SCREEN, "screen width");
    r.Int(rec.screenHeight, 16, MAX_SCREEN, "screen height");
    r.Double(rec.tickSeconds, 1e-9, 1.0, "clock tick");
    std::int64_t startTicks = 0;
    r.Signed(startTicks, "start tick");
    if (r.problem.empty() && (startTicks < 0 || startTicks > (1LL << 50))) r.Fail("start tick out of range");
    rec.startTicks = startTicks;
    r.Double(rec.startReading, 0.0, 1e12, "start reading");
    // Each part is read only if all before it went well, as the later ones depend on the frame
    // count of the steps.
    if (r.problem.empty()) ReadTime(r, rec.startTime);
    if (r.problem.empty()) ReadSteps(r, rec.tickSteps);
    if (r.problem.empty()) ReadEvents(r, rec.events, rec.EndFrame(), version);
    if (r.problem.empty()) ReadChecks(r, rec.checks, rec.EndFrame());
    if (r.problem.empty()) ReadResult(r, rec.result, rec.EndFrame());
    // Every byte before the trailer has to be accounted for.
    if (r.problem.empty() && !r.AtEnd()) r.Fail("unexpected bytes after the end");
    if (!r.problem.empty()) {
        problem = r.problem;
        return false;
    }
    out = std::move(rec);
    return true;
}

bool ReplayFile::Load(const std::string& path, BattleRecording& recording, std::string& problem) {
    // Without O_NONBLOCK, opening a pipe that nobody writes to would hang here, before its type
    // could be looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor and not of the path, so it is about the very file that is read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "not a regular file (a pipe, device or folder)";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > MAX_BYTES) {
        ::close(fd);
        problem = "larger than " + std::to_string(MAX_BYTES) + " bytes";
        return false;
    }
    // One byte more than allowed: a file that grows after its size was taken fills the extra byte,
    // and Decode then turns it down as too large.
    std::string bytes(MAX_BYTES + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // An interrupted read has delivered nothing and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        // An error stops the loop just as the end of the file does; whether the bytes obtained are
        // whole is left to Decode.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return Decode(bytes, recording, problem);
}

bool ReplayFile::Save(const std::string& path, const BattleRecording& recording, std::string& problem) {
    const std::string bytes = Encode(recording);
    // Written beside the target and renamed over it at the end, so a failed write leaves an
    // existing replay untouched. The same folder keeps both names on one file system, which rename
    // needs.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        problem = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed even after a failed write, and its result counts too, because buffered bytes may only
    // reach the disk here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The message is made before the leftover is removed, since remove may change errno.
        problem = std::string("cannot be written: ") + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace game
