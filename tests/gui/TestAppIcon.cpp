// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop icon is an SVG drawing of its own (packaging/icons), made into
// PNGs at build time; it must stay the logo that the splash screen and the
// main menu paint.
#include "ui/LogoWidget.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace veltrana;

class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void iconIsTheLogoOfTheSplashScreen();
};

void TestAppIcon::iconIsTheLogoOfTheSplashScreen()
{
    QImage icon(QStringLiteral(VELTRANA_ICON_PNG));
    QVERIFY2(!icon.isNull(), VELTRANA_ICON_PNG " could not be read");
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(256, 256));

    QImage logo(icon.size(), QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        LogoWidget::paintLogo(painter, QRectF(QPointF(0, 0), logo.size()));
    }

    // Edges and lettering are smoothed a little differently by the two
    // renderers; shapes and colours must agree everywhere else.
    int differing = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor a = QColor::fromRgba(icon.pixel(x, y));
            const QColor b = QColor::fromRgba(logo.pixel(x, y));
            const int worst = std::max({std::abs(a.alpha() - b.alpha()),
                                        a.alpha() && b.alpha() ? std::abs(a.red() - b.red()) : 0,
                                        a.alpha() && b.alpha() ? std::abs(a.green() - b.green()) : 0,
                                        a.alpha() && b.alpha() ? std::abs(a.blue() - b.blue()) : 0});
            if (worst > 48)
                ++differing;
        }
    }
    const int allowed = icon.width() * icon.height() / 50;
    QVERIFY2(differing <= allowed,
             qPrintable(QStringLiteral("%1 of %2 pixels differ from the painted logo (at most %3 may)")
                            .arg(differing)
                            .arg(icon.width() * icon.height())
                            .arg(allowed)));
}

QTEST_MAIN(TestAppIcon)
#include "TestAppIcon.moc"
