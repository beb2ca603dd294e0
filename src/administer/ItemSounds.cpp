// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/ItemSounds.h"

#include "administer/SoundPlayer.h"
#include "inventory/ItemBank.h"

namespace veltrana {

ItemSounds::ItemSounds() = default;

ItemSounds::~ItemSounds()
{
    stopPlayer();
}

// Each call resets the folder, language and player. Sound stays enabled only when the factory
// exists, makes a player, and that player opens. A player that fails to open is kept, so play()
// and stop() do nothing, while stopPlayer() still reaches it.
bool ItemSounds::open(const SoundPlayer::Factory& makePlayer, const QString& folder, const QString& language)
{
    m_folder = folder;
    m_language = language;
    m_enabled = true;
    m_player = makePlayer ? makePlayer() : nullptr;
    if (!m_player || !m_player->open())
        m_enabled = false;
    return m_enabled;
}

void ItemSounds::play(const QString& storedName)
{
    if (!m_enabled || !m_player)
        return;
    m_player->play(soundFilePath(m_folder, m_language, storedName));
}

void ItemSounds::stop()
{
    if (m_player && m_enabled)
        m_player->stop();
}

void ItemSounds::stopPlayer()
{
    if (m_player)
        m_player->stop();
}

} // namespace veltrana
