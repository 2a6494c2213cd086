#pragma once
// Turns the measured length of each frame into the whole milliseconds the
// game runs by. The fraction of a millisecond left over is carried to the
// next frame, so over many frames the game's clock matches real time: it
// never runs faster. A stall gives one frame of 100 ms and is not caught up.
namespace GameLogicView {

class FrameClock {
public:
    static constexpr int kMinMs = 1;
    static constexpr int kMaxMs = 100;

    // The milliseconds of a frame that lasted `seconds`. Never below 1: a
    // frame handed more than it lasted pays it back from the next ones (the
    // main loop makes no frame shorter than 1 ms, so the debt stays small).
    int Take(double seconds);
    double GetCarried() const { return carriedMs; }

private:
    double carriedMs = 0.0;
};

}  // namespace GameLogicView
