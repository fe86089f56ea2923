#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Fragments the 3D pass shaded per screen pixel, over a run: the busiest frame and the mean. A
// measure of overdraw (what a phone's GPU pays for in fill rate), fed from the renderer's samples
// query one frame at a time.
class FillMeter {
public:
    // One frame's fragments that passed the depth test, over a screen of `pixels`.
    void Add(std::uint64_t frame, std::uint64_t fragments, std::uint64_t pixels);

    std::uint64_t Frames() const { return frames; }
    double Busiest() const { return busiest; }
    std::uint64_t BusiestFrame() const { return busiestFrame; }
    double Mean() const { return frames ? total / static_cast<double>(frames) : 0.0; }
    // "fill: busiest frame F 3.21 fragments per screen pixel, mean 1.87 over N frames", or a line
    // saying nothing was measured.
    std::string Summary() const;

private:
    std::uint64_t frames = 0;
    std::uint64_t busiestFrame = 0;
    double busiest = 0.0;
    double total = 0.0;
};

}  // namespace engine
