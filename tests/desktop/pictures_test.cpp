// The pictures the desktop ships (the splash, the demonstration banner and the window icon) are
// drawn here, so anyone can change and redraw them:
//   test_desktop --gtest_also_run_disabled_tests --gtest_filter='Pictures.DISABLED_Draw'
// writes them into src/desktop/pictures/. The other test checks what the program loads.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "desktop/resources.h"

namespace {

QString PictureFolder() { return QStringLiteral(KEL_SOURCE_DIR "/src/desktop/pictures/"); }

// A rising line over a soft sky: the plan's balance growing and then paying out.
QImage DrawSplash() {
    QImage image(480, 220, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(52, 120, 170));
    p.fillRect(image.rect(), sky);

    QPainterPath curve;
    curve.moveTo(0, 210);
    const double points[][2] = {{40, 204}, {90, 190}, {140, 176}, {190, 160}, {240, 146}, {290, 136},
                                {340, 132}, {390, 138}, {440, 150}, {480, 158}};
    for (const auto& pt : points) curve.lineTo(pt[0], pt[1]);
    QPainterPath area = curve;
    area.lineTo(480, 220);
    area.lineTo(0, 220);
    area.closeSubpath();
    QLinearGradient fill(0, 130, 0, 220);
    fill.setColorAt(0, QColor(120, 200, 160, 200));
    fill.setColorAt(1, QColor(120, 200, 160, 40));
    p.fillPath(area, fill);
    p.setPen(QPen(QColor(200, 245, 215), 3));
    p.drawPath(curve);

    p.setPen(QColor(255, 255, 255));
    QFont title("Liberation Serif", 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(24, 18, 440, 56), Qt::AlignLeft | Qt::AlignVCenter, "Kelvandrum");
    QFont subtitle("Liberation Sans", 12);
    p.setFont(subtitle);
    p.setPen(QColor(220, 232, 245));
    p.drawText(QRect(26, 72, 440, 24), Qt::AlignLeft | Qt::AlignVCenter,
               "Household retirement and estate planning");
    return image;
}

// A plain demonstration banner: what a sponsor's strip would look like.
QImage DrawBanner() {
    QImage image(468, 60, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 468, 0);
    band.setColorAt(0, QColor(245, 236, 205));
    band.setColorAt(1, QColor(228, 240, 230));
    p.fillRect(image.rect(), band);
    p.setPen(QPen(QColor(150, 130, 80), 1));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    // Three bars of a small chart at the left.
    const QColor bar(70, 120, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    p.drawRect(14, 34, 9, 14);
    p.drawRect(27, 24, 9, 24);
    p.drawRect(40, 14, 9, 34);
    p.setPen(QColor(60, 50, 30));
    p.setFont(QFont("Liberation Sans", 13, QFont::Bold));
    p.drawText(QRect(62, 6, 400, 26), Qt::AlignLeft | Qt::AlignVCenter, "Your organisation's message here");
    p.setFont(QFont("Liberation Sans", 9));
    p.drawText(QRect(62, 32, 400, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "Demonstration banner. Click to learn about sponsoring Kelvandrum.");
    return image;
}

// The window icon: the rising line in a rounded square.
QImage DrawIcon() {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 130));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(QColor(150, 230, 180), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF line[] = {{12, 50}, {24, 40}, {34, 30}, {44, 22}, {52, 24}};
    p.drawPolyline(line, 5);
    return image;
}

TEST(Pictures, DISABLED_Draw) {
    EXPECT_TRUE(DrawSplash().save(PictureFolder() + "splash.png"));
    EXPECT_TRUE(DrawBanner().save(PictureFolder() + "banner.png"));
    EXPECT_TRUE(DrawIcon().save(PictureFolder() + "icon.png"));
}

TEST(Pictures, TheProgramCarriesItsPictures) {
    kel::InitDesktopResources();
    for (const char* name : {":/kelvandrum/splash.png", ":/kelvandrum/banner.png", ":/kelvandrum/icon.png"}) {
        const QPixmap picture(QString::fromLatin1(name));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    EXPECT_EQ(QPixmap(":/kelvandrum/banner.png").size(), QSize(468, 60));
}

}  // namespace
