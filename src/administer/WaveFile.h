// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QString>

namespace veltrana {

// The samples of a PCM wave file, in the form an audio sink takes them.
struct WaveSound
{
    QAudioFormat format;
    QByteArray samples; // whole frames only; empty for a silent file
};

// Reads a RIFF WAVE file of integer PCM (8, 16 or 32 bits) or 32-bit float
// samples, any rate from 1000 to 384000 Hz and 1 to 8 channels; an error
// when the bytes are not such a file. A data chunk that runs past the end of
// a cut-off file keeps the whole frames that are there.
Result<WaveSound> parseWave(const QByteArray& bytes);

// parseWave on the contents of `path`; files over 64 MB are refused.
Result<WaveSound> readWaveFile(const QString& path);

} // namespace veltrana
