#pragma once
// The viewer's frame-rate figure: the average rate since the last restart,
// the first frame counted as lasting as long as the second.

#include <cstdint>

namespace scene {

class FrameRateMeter {
public:
    // ticksPerSecond: frequency of the counter whose readings framePresented takes.
    explicit FrameRateMeter(std::int64_t ticksPerSecond) : m_frequency(ticksPerSecond) {}

    // Starts a new average; keeps the time of the last frame.
    void restart()
    {
        m_frames = 0;
        m_accumulated = 0;
        m_frameRate = 0.0f;
    }

    // Call after each presented frame with the counter reading t (ticks).
    void framePresented(std::int64_t t)
    {
        ++m_frames;
        if (m_frames >= 2) {
            const std::int64_t dt = t - m_last;
            m_accumulated += m_frames == 2 ? 2 * dt : dt;
            if (m_accumulated > 0)
                m_frameRate = float(double(m_frames) * double(m_frequency) / double(m_accumulated));
        }
        m_last = t;
    }

    float frameRate() const { return m_frameRate; }   // frames per second; 0 until two frames
    std::int32_t frames() const { return m_frames; }  // frames since the last restart

private:
    std::int64_t m_frequency;      // counter ticks per second
    std::int32_t m_frames = 0;     // frames since the last restart
    std::int64_t m_accumulated = 0; // ticks the counted frames lasted, the first as long as the second
    std::int64_t m_last = 0;       // counter reading of the last frame, ticks
    float m_frameRate = 0.0f;      // m_frames per m_accumulated, frames per second
};

} // namespace scene
