// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace veltrana {

// The one-line help panel at the bottom of a screen (object name
// "MsgPanel"): it shows the help text of whatever has the focus, or nothing.
class HelpLine : public QLabel
{
    Q_OBJECT

public:
    explicit HelpLine(QWidget* parent = nullptr);

    // The help line of `window` (its child named "MsgPanel"), or nullptr.
    static HelpLine* of(QWidget* window);
};

} // namespace veltrana
