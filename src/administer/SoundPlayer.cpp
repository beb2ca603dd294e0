// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/SoundPlayer.h"

#include "administer/SinkSoundPlayer.h"

namespace veltrana {

namespace {

SoundPlayer::Factory& factory()
{
    static SoundPlayer::Factory f;
    return f;
}

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::create()
{
    if (factory())
        return factory()();
    return std::make_unique<SinkSoundPlayer>();
}

void SoundPlayer::setFactory(Factory f)
{
    factory() = std::move(f);
}

} // namespace veltrana
