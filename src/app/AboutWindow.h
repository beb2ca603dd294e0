// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace veltrana {

class LogoWidget;

// frmAbout: the splash screen at start-up (Splash true) and the About box of
// the main menu (Splash false). In both modes the logo fades in: six strips
// that cover it shrink by 50 twips a tick until strip 0 is under 61 twips;
// then the strips are hidden and FadeDone becomes true.
class AboutWindow : public ScreenWindow
{
    Q_OBJECT

public:
    // Strip height at the start, in twips (15 twips to the pixel).
    static constexpr int kStripStartTwips = 600;
    static constexpr int kStripStepTwips = 50;
    static constexpr int kStripDoneTwips = 61;
    static constexpr int kTwipsPerPixel = 15;

    explicit AboutWindow(bool splash, QWidget* parent = nullptr);

    bool splash() const { return m_splash; }
    bool fadeDone() const { return m_fadeDone; }
    // Milliseconds between two fade steps.
    void setFadeInterval(int ms);
    int fadeInterval() const;
    // Height of strip `index` now, in twips.
    int stripTwips(int index) const { return m_stripTwips.value(index); }

    QPushButton* okButton() const { return m_ok; }
    // The user manual that the "User Manual" button of the About box opens.
    void setManualPath(const QString& path) { m_manualPath = path; }
    QPushButton* manualButton() const { return m_manual; }

signals:
    void fadeFinished();
    // The "User Manual" button was pressed; `path` is the manual's file.
    void manualRequested(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeStep();
    void finishFade();
    void placeStrips();

    bool m_splash;
    bool m_fadeDone = false;
    QLabel* m_title;
    LogoWidget* m_logo;
    QList<QFrame*> m_strips;
    QList<int> m_stripTwips;
    QLabel* m_initializing;
    QFrame* m_okPanel;
    QPushButton* m_ok;
    QPushButton* m_manual;
    QString m_manualPath;
    QTimer* m_timer;
};

} // namespace veltrana
