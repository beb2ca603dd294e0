// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutWindow.h"

#include "ui/Colours.h"
#include "ui/FieldHelpers.h"
#include "ui/LogoWidget.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veltrana {

namespace {
// Makes a sunken, framed plain-text panel that the mouse can select. Its accessible name is its
// own text, so screen readers read the same words.
QLabel* infoPanel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(8, 3, 8, 3);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(text);
    return label;
}
} // namespace

AboutWindow::AboutWindow(bool splash, QWidget* parent) : ScreenWindow(parent), m_splash(splash)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(splash ? QStringLiteral("Veltrana") : QStringLiteral("About TAV"));
    if (splash) {
        // The splash has no frame and is not modal, so start-up can go on while it is shown.
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setModal(false);
    }

    m_title = new QLabel(QStringLiteral("Duzered Veltrana v5.01"), this);
    m_title->setObjectName(QStringLiteral("pnlTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFrameShape(QFrame::Panel);
    m_title->setFrameShadow(QFrame::Raised);
    m_title->setContentsMargins(12, 8, 12, 8);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    m_title->setFont(titleFont);
    m_title->setAccessibleName(m_title->text());

    m_logo = new LogoWidget(this);
    // The logo is square, six times a strip's starting height converted from twips to pixels, so
    // the six strips together cover it fully at the start.
    m_logo->setFixedSize(6 * kStripStartTwips / kTwipsPerPixel, 6 * kStripStartTwips / kTwipsPerPixel);
    m_logo->installEventFilter(this);
    for (int i = 0; i < 6; ++i) {
        auto* strip = new QFrame(m_logo);
        strip->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        strip->setAutoFillBackground(true);
        m_strips.append(strip);
        // Every strip starts at the same height and shrinks by the same step, so all strips stay
        // equal throughout the fade.
        m_stripTwips.append(kStripStartTwips);
    }

    auto* publisher =
        infoPanel(QStringLiteral("SSPanel1"), QStringLiteral("Marrowfield Assessment Press"), this);
    auto* website =
        infoPanel(QStringLiteral("SSPanel4"), QStringLiteral("www.marrowfield-press.example"), this);
    auto* email =
        infoPanel(QStringLiteral("SSPanel5"), QStringLiteral("E-mail: help@marrowfield-press.example"), this);
    auto* phone = infoPanel(QStringLiteral("SSPanel2"), QStringLiteral("Telephone: (555) 010-4417"), this);
    auto* post =
        infoPanel(QStringLiteral("SSPanel3"), QStringLiteral("17 Ferrier Row, Halvik, Duzered 40211"), this);

    m_initializing = new QLabel(QStringLiteral("Initializing..."), this);
    m_initializing->setObjectName(QStringLiteral("lblInitializing"));
    m_initializing->setAlignment(Qt::AlignCenter);

    m_okPanel = new QFrame(this);
    m_okPanel->setObjectName(QStringLiteral("sspMenuChoice"));
    m_okPanel->setFrameShape(QFrame::Panel);
    m_okPanel->setFrameShadow(QFrame::Raised);
    m_okPanel->setAutoFillBackground(true);
    auto* okLayout = new QHBoxLayout(m_okPanel);
    okLayout->setContentsMargins(6, 6, 6, 6);
    m_ok = new QPushButton(QStringLiteral("OK"), m_okPanel);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    // Auto-default is off for both buttons; Return and Enter are handled in eventFilter instead.
    m_ok->setAutoDefault(false);
    m_ok->setMinimumSize(120, m_ok->fontMetrics().height() * 2 + 8);
    setBold(m_ok, true);
    m_ok->installEventFilter(this);
    okLayout->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // What each report section means, in the manual of the program folder.
    m_manual = new QPushButton(QStringLiteral("User &Manual"), m_okPanel);
    m_manual->setObjectName(QStringLiteral("cmdManual"));
    m_manual->setAccessibleName(QStringLiteral("User Manual"));
    m_manual->setToolTip(QStringLiteral("Open the TAV User Manual"));
    m_manual->setAutoDefault(false);
    m_manual->setMinimumSize(120, m_ok->minimumHeight());
    m_manual->installEventFilter(this);
    okLayout->addWidget(m_manual);
    // Emits the path held in m_manualPath; the window does not open the manual itself.
    connect(m_manual, &QPushButton::clicked, this, [this] { emit manualRequested(m_manualPath); });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // A fade step every 40 ms unless setFadeInterval changes it.
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, &AboutWindow::fadeStep);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(8);
    layout->addWidget(m_title, 0, 0, 1, 2);
    layout->addWidget(m_logo, 1, 0, 6, 1, Qt::AlignCenter);
    layout->addWidget(publisher, 1, 1);
    layout->addWidget(website, 2, 1);
    layout->addWidget(email, 3, 1);
    layout->addWidget(phone, 4, 1);
    layout->addWidget(post, 5, 1);
    layout->addWidget(m_initializing, 6, 1);
    layout->addWidget(m_okPanel, 7, 0, 1, 2, Qt::AlignCenter);

    // The OK panel is always the focused menu choice of this window.
    QPalette okPalette = m_okPanel->palette();
    okPalette.setColor(QPalette::Window, kFocusCyan);
    m_okPanel->setPalette(okPalette);

    // The splash shows "Initializing..." where the buttons would be, and the About window shows
    // the buttons instead.
    if (m_splash)
        m_okPanel->hide();
    else
        m_initializing->hide();
}

void AboutWindow::setFadeInterval(int ms)
{
    // Zero or negative values become 1 ms, so the timer never gets a zero interval.
    m_timer->setInterval(qMax(1, ms));
}

int AboutWindow::fadeInterval() const
{
    return m_timer->interval();
}

void AboutWindow::showEvent(QShowEvent* event)
{
    ScreenWindow::showEvent(event);
    placeStrips();
    // The fade starts on the first show and is not restarted once it is done or while it is
    // already running.
    if (!m_fadeDone && !m_timer->isActive())
        m_timer->start();
    if (!m_splash)
        m_ok->setFocus(Qt::OtherFocusReason);
}

void AboutWindow::fadeStep()
{
    if (m_fadeDone)
        return;
    m_logo->show();
    // Heights never drop below zero. The fade ends as soon as the first strip falls under
    // kStripDoneTwips.
    for (int& twips : m_stripTwips)
        twips = qMax(0, twips - kStripStepTwips);
    placeStrips();
    if (m_stripTwips[0] < kStripDoneTwips)
        finishFade();
}

void AboutWindow::finishFade()
{
    m_timer->stop();
    for (QFrame* strip : m_strips)
        strip->hide();
    // finishFade may run from the timer and again from closeEvent, but fadeFinished is emitted
    // only once.
    if (!m_fadeDone) {
        m_fadeDone = true;
        emit fadeFinished();
    }
}

void AboutWindow::placeStrips()
{
    // Strip i covers band i of the logo from its top edge; as it shrinks the
    // band underneath shows.
    const int band = m_logo->height() / 6;
    for (int i = 0; i < m_strips.size(); ++i) {
        // A strip never grows past its band. Integer division can leave bottom rows uncovered: a
        // 100-pixel logo gives bands of 16, so the strips cover only rows 0 to 95.
        const int h = qMin(band, m_stripTwips[i] / kTwipsPerPixel);
        m_strips[i]->setGeometry(0, i * band, m_logo->width(), h);
    }
}

void AboutWindow::resizeEvent(QResizeEvent* event)
{
    ScreenWindow::resizeEvent(event);
    placeStrips();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_ok || watched == m_manual) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return or Enter clicks whichever of the two buttons has focus.
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    // A resize of the logo changes the band height, so the strips are placed again.
    if (watched == m_logo && event->type() == QEvent::Resize)
        placeStrips();
    return ScreenWindow::eventFilter(watched, event);
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    // A splash closed early finishes its fade at once, so that whoever waits
    // for FadeDone is released instead of waiting for steps that no longer
    // come.
    if (m_splash && !m_fadeDone)
        finishFade();
    ScreenWindow::closeEvent(event);
}

} // namespace veltrana
