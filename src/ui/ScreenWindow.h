// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace veltrana {

// Base of every modal screen: it centres itself on the screen the first time
// it is shown (unless maximised) and has no "What's this" button. Run it with
// messages().runModal(window), never with exec(), so tests can drive it.
class ScreenWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ScreenWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
};

} // namespace veltrana
