// The contrast probe the look tests read their pictures with: a text whose colour its widget does not name is read
// off the pixels it draws, a label's from its palette, each against the middle pixel of its box.
#include "QuorvelDarireri/Support/DialogLookProbe.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <memory>

namespace DialogLookProbeTestCases {

using namespace QuorvelDarireri;

/// A button that draws only its title, in the ink given, on the ground given: what the probe reads is exactly what
/// it drew.
class InkButton : public QAbstractButton
{
public:
    InkButton(QColor ink, QColor ground, QWidget *parent) : QAbstractButton(parent), m_ink(ink), m_ground(ground) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_ground);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_ink;
    QColor m_ground;
};

QImage grabOpaque(QWidget &host)
{
    QImage image(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

TEST(DialogLookProbeTest, ReadsTheContrastOfDrawnAndNamedTextColours)
{
    struct Row
    {
        const char *name;
        QColor ink;
        QColor ground;
        bool drawn;
        double expected;
    };
    const Row rows[] = {
        {"black on white, drawn", Qt::black, Qt::white, true, 21.0},
        {"white on black, drawn", Qt::white, Qt::black, true, 21.0},
        {"grey #777 on white, drawn", QColor(0x77, 0x77, 0x77), Qt::white, true, 4.48},
        {"dark ink on a dark panel, drawn", QColor(0x20, 0x20, 0x20), QColor(0x20, 0x20, 0x20), true, 1.0},
        {"a label in its panel's colour", QColor(0x30, 0x30, 0x30), QColor(0x30, 0x30, 0x30), false, 1.0},
        {"a dark label on white", Qt::black, Qt::white, false, 21.0},
    };
    for (const Row &row : rows) {
        QWidget host;
        host.resize(220, 60);
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, row.ground);
        host.setPalette(palette);
        QWidget *text = nullptr;
        if (row.drawn) {
            auto *button = new InkButton(row.ink, row.ground, &host);
            button->setText(QStringLiteral("存储空间 Storage"));
            text = button;
        } else {
            auto *label = new QLabel(QStringLiteral("存储空间 Storage"), &host);
            QPalette ink = label->palette();
            ink.setColor(QPalette::WindowText, row.ink);
            label->setPalette(ink);
            text = label;
        }
        text->setGeometry(10, 10, 200, 40);
        // The probe reads only what is shown.
        host.show();
        const QImage picture = grabOpaque(host);

        const std::vector<DialogLookProbe::ReadText> read = DialogLookProbe::readTexts(&host, picture);
        ASSERT_EQ(read.size(), 1u) << row.name;
        EXPECT_NEAR(read.front().contrast, row.expected, 0.01) << row.name;
        EXPECT_EQ(read.front().contrast + 1e-6 < read.front().needed, row.expected < 4.5) << row.name;
    }
}

} // namespace DialogLookProbeTestCases
