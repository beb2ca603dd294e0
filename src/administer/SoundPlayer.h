// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace veltrana {

// Plays the spoken-item wave files of the on-screen test. Playing never waits
// for the sound to end; starting a sound stops the one that is playing.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;

    // Prepares the audio device. False when there is no usable device: the
    // caller then plays nothing for the rest of its life.
    virtual bool open() = 0;

    // Stops the current sound and starts `path`. A path that is empty or names
    // no existing file only stops the current sound.
    virtual void play(const QString& path) = 0;

    // Stops the current sound, if any.
    virtual void stop() = 0;

    // Makes the player of a screen that speaks. The program passes
    // systemFactory() to its screens; tests pass one that records what was
    // asked for.
    using Factory = std::function<std::unique_ptr<SoundPlayer>()>;
    // Players of the workstation's default sound device.
    static Factory systemFactory();
};

} // namespace veltrana
