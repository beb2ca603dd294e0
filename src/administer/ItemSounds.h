// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "administer/SoundPlayer.h"

#include <QString>

#include <memory>

namespace veltrana {

// The spoken statements, answers and instructions of one test language:
// finds each stored sound name's file in the sound folder and plays it.
// Without a usable sound device nothing is heard, and the test goes on.
class ItemSounds
{
public:
    ItemSounds();
    ~ItemSounds();
    ItemSounds(const ItemSounds&) = delete;
    ItemSounds& operator=(const ItemSounds&) = delete;

    // Opens a player that `makePlayer` makes; false when there is none or no
    // sound device. The sounds of `language` are looked for in `folder`.
    bool open(const SoundPlayer::Factory& makePlayer, const QString& folder, const QString& language);
    bool enabled() const { return m_enabled; }

    // Plays the sound stored as `storedName` (no folder, no ".wav").
    void play(const QString& storedName);
    // Stops the sound playing, while sound is on.
    void stop();
    // Stops the player whether or not sound is on (the window closing).
    void stopPlayer();

private:
    std::unique_ptr<SoundPlayer> m_player;
    QString m_folder;
    QString m_language;
    bool m_enabled = true;
};

} // namespace veltrana
