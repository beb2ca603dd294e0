// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/SoundPlayer.h"

#include "administer/SinkSoundPlayer.h"

namespace veltrana {

SoundPlayer::Factory SoundPlayer::systemFactory()
{
    // Each call makes a new, unopened player; the caller owns it.
    return [] { return std::make_unique<SinkSoundPlayer>(); };
}

} // namespace veltrana
