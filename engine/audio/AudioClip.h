#pragma once

#include <string>

namespace engine {

// A loaded sound clip, shared by every source that plays it. The device that loaded it owns the
// sample data; a clip kept past its device (tests swapping devices) simply plays nothing.
class AudioClip {
public:
    AudioClip(std::string path, double seconds) : mPath(std::move(path)), mSeconds(seconds) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The resource path it was loaded from ("Sounds/se_quenbright_system23").
    const std::string& GetPath() const { return mPath; }
    // Length in seconds (0 when the device cannot tell).
    double GetLength() const { return mSeconds; }

private:
    std::string mPath;
    double mSeconds;
};

} // namespace engine
