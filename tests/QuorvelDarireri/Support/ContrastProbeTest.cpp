// The probe the contrast walks read their shots with: it must reach texts wherever Qt draws them (painted by a
// view, a field's placeholder), measure them against what truly lies behind them, pass over what a person cannot
// see or use, and find a control's edge and the difference its states make.
#include "QuorvelDarireri/Support/ContrastProbe.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace ContrastProbeTestCases {

using namespace QuorvelDarireri;

/// A view that paints its own ground (two halves: `left` and `right`) and one text in `ink` over the left half,
/// as the home page paints its date over the artwork.
class PaintedView : public QWidget
{
public:
    PaintedView(QColor left, QColor right, QColor ink, QFont font, QWidget *parent = nullptr)
        : QWidget(parent), m_left(left), m_right(right), m_ink(ink), m_font(font)
    {
        resize(240, 60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), m_left);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), m_right);
        painter.setFont(m_font);
        painter.setPen(m_ink);
        painter.drawText(QRect(4, 0, width() / 2 - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("12月29日 周二"));
    }

private:
    QColor m_left;
    QColor m_right;
    QColor m_ink;
    QFont m_font;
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

QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

std::vector<ContrastProbe::Reading> readingsOf(QWidget &host)
{
    const QImage picture = grabOpaque(host);
    const ContrastProbe::PaintedTexts texts = ContrastProbe::paintedTexts(&host, 2);
    std::vector<ContrastProbe::Reading> readings = ContrastProbe::readTexts(&host, picture, texts);
    const std::vector<ContrastProbe::Reading> controls = ContrastProbe::readControls(&host, picture, texts);
    readings.insert(readings.end(), controls.begin(), controls.end());
    return readings;
}

const ContrastProbe::Reading *find(const std::vector<ContrastProbe::Reading> &readings, const QString &part)
{
    for (const ContrastProbe::Reading &reading : readings)
        if (reading.what.contains(part))
            return &reading;
    return nullptr;
}

TEST(ContrastProbeTest, APaintedTextIsReadAgainstThePixelsBehindItAtTheSizeItIsDrawn)
{
    struct Row
    {
        const char *name;
        QColor behind;
        QColor elsewhere;
        QColor ink;
        QFont font;
        double needed;
    };
    const Row rows[] = {
        // The home date of the light look: white on a pale sky, the rest of the view deep.
        {"white on a pale ground, deep beside it", QColor(236, 204, 150), QColor(18, 98, 123), Qt::white, pixelFont(12),
         4.5},
        {"ink on the same pale ground", QColor(236, 204, 150), QColor(18, 98, 123), QColor(23, 45, 56), pixelFont(12),
         4.5},
        {"half-transparent white on deep", QColor(18, 98, 123), QColor(236, 204, 150), QColor(255, 255, 255, 140),
         pixelFont(12), 4.5},
        {"large text needs 3:1", QColor(120, 140, 150), Qt::white, Qt::white, pixelFont(24), 3.0},
        {"bold from 18.67 px needs 3:1", QColor(120, 140, 150), Qt::white, Qt::white, pixelFont(19, QFont::Bold), 3.0},
        {"regular at 19 px needs 4.5:1", QColor(120, 140, 150), Qt::white, Qt::white, pixelFont(19), 4.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PaintedView view(row.behind, row.elsewhere, row.ink, row.font);
        const std::vector<ContrastProbe::Reading> readings = readingsOf(view);
        const ContrastProbe::Reading *date = find(readings, QStringLiteral("12月29日"));
        ASSERT_NE(date, nullptr) << "a text a view paints itself is reached";
        // Against the ground it stands on, not the other half nor its own glyphs.
        const QColor shown = DialogLookProbe::over(row.ink, row.behind);
        EXPECT_NEAR(date->contrast, DialogLookProbe::contrast(shown, row.behind), 0.05);
        EXPECT_DOUBLE_EQ(date->needed, row.needed);
    }
}

TEST(ContrastProbeTest, APlaceholderIsReadAndHiddenDisabledOrScrolledAwayTextsAreNot)
{
    QWidget host;
    host.resize(300, 200);
    auto *layout = new QVBoxLayout(&host);
    auto *field = new QLineEdit(&host);
    // Without a frame or a caret: the placeholder stands on the field's white alone.
    field->setFrame(false);
    field->setFocusPolicy(Qt::NoFocus);
    field->setPlaceholderText(QStringLiteral("搜索名称或 PID"));
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::PlaceholderText, QColor(200, 200, 200));
    field->setPalette(colours);
    layout->addWidget(field);
    auto *disabled = new QLineEdit(QStringLiteral("停用的字段"), &host);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    auto *hidden = new PaintedView(Qt::white, Qt::white, QColor(250, 250, 250), pixelFont(12), &host);
    hidden->hide();
    auto *scroll = new QScrollArea(&host);
    auto *tall = new QWidget;
    tall->resize(280, 600);
    auto *away = new PaintedView(Qt::white, Qt::white, QColor(250, 250, 250), pixelFont(12), tall);
    away->move(0, 500);
    scroll->setWidget(tall);
    scroll->setFixedHeight(80);
    layout->addWidget(scroll);
    host.show();
    layout->activate();

    const std::vector<ContrastProbe::Reading> readings = readingsOf(host);
    // Qt draws the placeholder in two runs of script; the first is read here.
    const ContrastProbe::Reading *placeholder = find(readings, QStringLiteral("“搜索名称或”"));
    ASSERT_NE(placeholder, nullptr) << "a placeholder is text a person must read";
    EXPECT_NEAR(placeholder->contrast, DialogLookProbe::contrast(QColor(200, 200, 200), Qt::white), 0.05);
    EXPECT_LT(placeholder->contrast, placeholder->needed);
    EXPECT_EQ(find(readings, QStringLiteral("停用的字段")), nullptr) << "a disabled control's text is exempt";
    EXPECT_EQ(find(readings, QStringLiteral("12月29日")), nullptr) << "hidden and scrolled-away texts are not seen";
}

// Each kind of field's placeholder is reached, empty or holding text (where it would show once emptied), in a pale
// and a readable grey; a disabled field's is exempt.
TEST(ContrastProbeTest, EveryFieldsPlaceholderIsReadEmptyOrHoldingText)
{
    struct Row
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        bool readable;
    };
    const auto lineEdit = [](const char *text) {
        return [text](QWidget *parent) -> QWidget * {
            auto *field = new QLineEdit(QString::fromUtf8(text), parent);
            field->setFrame(false);
            field->setFocusPolicy(Qt::NoFocus);
            field->setPlaceholderText(QStringLiteral("名称、路径、日期、方式或状态"));
            return field;
        };
    };
    const auto plainEdit = [](QWidget *parent) -> QWidget * {
        auto *field = new QPlainTextEdit(QStringLiteral("已写下的内容"), parent);
        field->setFrameShape(QFrame::NoFrame);
        field->setPlaceholderText(QStringLiteral("在这里写下内容"));
        return field;
    };
    const auto combo = [](QWidget *parent) -> QWidget * {
        auto *field = new QComboBox(parent);
        field->addItems({QStringLiteral("上海"), QStringLiteral("北京")});
        field->setPlaceholderText(QStringLiteral("选择城市"));
        field->setCurrentIndex(-1);
        return field;
    };
    const Row rows[] = {
        {"an empty line edit, pale", lineEdit(""), false},
        {"an empty line edit, grey", lineEdit(""), true},
        {"a line edit holding text, pale", lineEdit("gamma"), false},
        {"a line edit holding text, grey", lineEdit("gamma"), true},
        {"a plain text edit holding text, pale", plainEdit, false},
        {"a combo box without a choice, pale", combo, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(320, 120);
        auto *layout = new QVBoxLayout(&host);
        QWidget *field = row.make(&host);
        const bool pale = !row.readable;
        for (QWidget *each : QList<QWidget *>{field} + field->findChildren<QWidget *>()) {
            QPalette colours = each->palette();
            colours.setColor(QPalette::Base, Qt::white);
            colours.setColor(QPalette::Button, Qt::white);
            colours.setColor(QPalette::Window, Qt::white);
            colours.setColor(QPalette::PlaceholderText, pale ? QColor(200, 200, 200) : QColor(110, 110, 110));
            each->setPalette(colours);
        }
        layout->addWidget(field);
        auto *disabled = new QLineEdit(&host);
        disabled->setPlaceholderText(QStringLiteral("停用的字段"));
        disabled->setEnabled(false);
        layout->addWidget(disabled);
        host.show();
        layout->activate();
        QStringList reached;
        const QStringList found =
            ContrastProbe::placeholderShortfalls(&host, grabOpaque(host), QStringLiteral("probe"), &reached);
        EXPECT_EQ(reached.size(), 1) << "the placeholder is reached, the disabled field's is not: "
                                     << reached.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(found.isEmpty(), row.readable) << found.join(QLatin1Char('\n')).toStdString();
        for (const QString &failure : found)
            EXPECT_FALSE(failure.contains(QStringLiteral("停用的字段"))) << "a disabled field is exempt";
    }
}

TEST(ContrastProbeTest, AFieldIsFoundByItsEdge)
{
    struct Row
    {
        const char *name;
        const char *sheet;
        bool reads;
    };
    const Row rows[] = {
        {"a hairline of a card", "QLineEdit { background: white; border: 1px solid #dddddd; }", false},
        {"no edge at all", "QLineEdit { background: white; border: none; }", false},
        {"a rim 3:1 from the ground", "QLineEdit { background: white; border: 1px solid #808080; }", true},
        {"a rule 3:1 along its foot",
         "QLineEdit { background: white; border: none; border-bottom: 1px solid #808080; }", true},
        {"a faint rule along its foot",
         "QLineEdit { background: white; border: none; border-bottom: 1px solid #dddddd; }", false},
        {"a filled field on a white ground", "QLineEdit { background: #767676; border: none; color: white; }", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(240, 60);
        host.setStyleSheet(QStringLiteral("QWidget { background: white; }"));
        auto *field = new QLineEdit(&host);
        field->setStyleSheet(QLatin1String(row.sheet));
        field->setGeometry(20, 14, 200, 32);
        host.show();
        const std::vector<ContrastProbe::Reading> readings = readingsOf(host);
        const ContrastProbe::Reading *edge = find(readings, QStringLiteral("boundary"));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->contrast + 1e-6 >= edge->needed, row.reads) << edge->contrast;
    }
}

// The kit's switch and segmented choice in each look, on the look's window background: an edge 3:1 from the
// ground, on and off 3:1 apart, the chosen segment 3:1 from the others.
TEST(ContrastProbeTest, TheKitsSwitchAndSegmentsShowTheirStateInEveryLook)
{
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        QWidget host;
        host.resize(260, 60);
        KitRender::applyEnvironment(&host, look.appearance, look.light);
        host.setAutoFillBackground(true);
        QPalette ground = host.palette();
        ground.setColor(QPalette::Window, DialogLookProbe::paletteOf(look).background());
        host.setPalette(ground);
        auto *off = new WBSettingSwitch(QStringLiteral("关"), false, &host);
        off->setGeometry(10, 20, WBSettingSwitch::kWidth, WBSettingSwitch::kHeight);
        auto *on = new WBSettingSwitch(QStringLiteral("开"), true, &host);
        on->setGeometry(50, 20, WBSettingSwitch::kWidth, WBSettingSwitch::kHeight);
        auto *segments = new WBSegmentedChoice(
            QVariant(0), {{QVariant(0), QStringLiteral("月")}, {QVariant(1), QStringLiteral("周")}}, 34.0,
            QStringLiteral("probe.segments"), std::nullopt, &host);
        segments->setGeometry(100, 14, segments->sizeHint().width(), segments->sizeHint().height());
        host.show();
        QCoreApplication::processEvents();

        QImage picture(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(DialogLookProbe::paletteOf(look).background());
        QPainter painter(&picture);
        host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        const ContrastProbe::PaintedTexts texts = ContrastProbe::paintedTexts(&host, 2);
        const std::vector<ContrastProbe::Reading> controls = ContrastProbe::readControls(&host, picture, texts);
        int switchReadings = 0;
        int segmentReadings = 0;
        for (const ContrastProbe::Reading &reading : controls) {
            EXPECT_GE(reading.contrast + 1e-6, reading.needed) << reading.what.toStdString();
            switchReadings +=
                reading.what.contains(QStringLiteral("”")) && !reading.what.startsWith(QStringLiteral("segment")) ? 1
                                                                                                                  : 0;
            segmentReadings += reading.what.startsWith(QStringLiteral("segment")) ? 1 : 0;
        }
        EXPECT_EQ(switchReadings, 4) << "each switch's edge and its other state";
        EXPECT_EQ(segmentReadings, 1);
        for (const ContrastProbe::Reading &reading : ContrastProbe::readTexts(&host, picture, texts))
            EXPECT_GE(reading.contrast + 1e-6, reading.needed) << reading.what.toStdString();
    }
}

/// A plain ground of one colour, painted by the widget itself (opaque: it hides what lies beneath it).
class Ground : public QWidget
{
public:
    Ground(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// Texts Qt does not hand over as texts are reached all the same: the greeting drawn as the outlines of its glyphs
// (kept as a picture on the screen), and a label drawn through a graphics effect (a drop shadow renders its widget
// into a picture of its own; a fade's opacity is the text's).
TEST(ContrastProbeTest, OutlinedTextsAndTextsDrawnThroughAnEffectAreRead)
{
    struct Row
    {
        const char *name;
        QColor ground;
        QColor ink;
        /// The effect over the painted view: none, a drop shadow, or a fade to this opacity.
        enum Effect { none, shadow, fade } effect;
        bool reads;
    };
    const Row rows[] = {
        {"deep ink outlines on a pale ground", QColor(236, 240, 242), QColor(23, 45, 56), Row::none, true},
        {"pale outlines on a pale ground", QColor(236, 240, 242), QColor(200, 206, 210), Row::none, false},
        {"white under a faint shadow on a mid sky", QColor(130, 153, 135), Qt::white, Row::shadow, false},
        {"white under a faint shadow on a deep sky", QColor(30, 80, 100), Qt::white, Row::shadow, true},
        {"white faded to a third on a deep sky", QColor(30, 80, 100), Qt::white, Row::fade, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(320, 140);
        new Ground(row.ground, &host);
        host.findChild<Ground *>()->setGeometry(host.rect());
        auto *greeting = new WorkbenchOutlinedText(&host);
        greeting->setGeometry(10, 0, 300, 80);
        greeting->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, false, true, false, row.ink);
        auto *painted = new PaintedView(row.ground, row.ground, row.ink, pixelFont(12), &host);
        painted->setGeometry(10, 90, 240, 40);
        if (row.effect == Row::shadow) {
            auto *shadow = new QGraphicsDropShadowEffect(painted);
            shadow->setColor(QColor(0, 0, 0, 46));
            shadow->setBlurRadius(2);
            shadow->setOffset(0, 1);
            painted->setGraphicsEffect(shadow);
        } else if (row.effect == Row::fade) {
            auto *fade = new QGraphicsOpacityEffect(painted);
            fade->setOpacity(0.33);
            painted->setGraphicsEffect(fade);
        }
        host.show();
        QCoreApplication::processEvents();
        const std::vector<ContrastProbe::Reading> readings = readingsOf(host);

        const ContrastProbe::Reading *outline = find(readings, QStringLiteral("欢迎你"));
        ASSERT_NE(outline, nullptr) << "the outlined greeting is text a person reads";
        EXPECT_DOUBLE_EQ(outline->needed, 3.0) << "56 px is large text";
        // The outline's colour at its resting opacity, against the ground behind and within its strokes.
        QColor stroke = row.ink;
        stroke.setAlphaF(float(WorkbenchOutlinedText::restingOutlineOpacity));
        EXPECT_NEAR(outline->contrast, DialogLookProbe::contrast(DialogLookProbe::over(stroke, row.ground), row.ground),
                    0.1);

        const ContrastProbe::Reading *date = find(readings, QStringLiteral("12月29日"));
        ASSERT_NE(date, nullptr) << "a text drawn through an effect is reached";
        QColor ink = row.ink;
        if (row.effect == Row::fade)
            ink.setAlphaF(0.33f);
        EXPECT_NEAR(date->contrast, DialogLookProbe::contrast(DialogLookProbe::over(ink, row.ground), row.ground),
                    row.effect == Row::shadow ? 0.6 : 0.05);
        EXPECT_EQ(date->contrast + 1e-6 >= date->needed, row.reads) << date->contrast;
        if (row.effect != Row::fade) {
            EXPECT_EQ(outline->contrast + 1e-6 >= outline->needed, row.reads) << outline->contrast;
        }
        if (row.effect != Row::none) {
            EXPECT_TRUE(painted->graphicsEffect()->isEnabled()) << "the effect is back once read";
        }
    }
}

// A pane laid over other views hides their texts when it is opaque (they are not read, and the pane's own texts
// are read against the pane); a see-through veil leaves them to be read.
TEST(ContrastProbeTest, TextsUnderAnOpaquePaneAreNotReadAndUnderAVeilTheyAre)
{
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque pane" : "veil");
        QWidget host;
        host.resize(300, 120);
        auto *ground = new Ground(Qt::white, &host);
        ground->setGeometry(host.rect());
        // Pale on white: a text that would fail were it seen.
        auto *beneath = new PaintedView(Qt::white, Qt::white, QColor(215, 215, 215), pixelFont(12), &host);
        beneath->setGeometry(20, 20, 240, 60);
        auto *pane = new Ground(opaque ? QColor(40, 40, 40) : QColor(40, 40, 40, 20), &host);
        pane->setGeometry(10, 10, 280, 100);
        host.show();
        QCoreApplication::processEvents();
        const std::vector<ContrastProbe::Reading> readings = readingsOf(host);
        EXPECT_EQ(find(readings, QStringLiteral("12月29日")) != nullptr, !opaque);
    }
}

// A check box is found by its box's edge, and a ticked one by its mark: 3:1 in every look on the look's ground,
// and a box whose edge melts into what lies around it falls short.
TEST(ContrastProbeTest, ACheckBoxIsFoundByItsEdgeAndItsMarkInEveryLook)
{
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        const ThemePalette palette = DialogLookProbe::paletteOf(look);
        for (const QColor &ground : {palette.background(), WorkbenchControlEdge::colour(palette)}) {
            const bool melts = ground == WorkbenchControlEdge::colour(palette);
            QWidget host;
            host.resize(220, 80);
            KitRender::applyEnvironment(&host, look.appearance, look.light);
            host.setAutoFillBackground(true);
            QPalette colours = host.palette();
            colours.setColor(QPalette::Window, ground);
            host.setPalette(colours);
            auto *clear = new WBCheckbox(QStringLiteral("显示秒数"), &host);
            clear->setGeometry(10, 4, 200, 32);
            auto *ticked = new WBCheckbox(QStringLiteral("日期时间"), &host);
            ticked->setGeometry(10, 40, 200, 32);
            ticked->setChecked(true);
            host.show();
            QCoreApplication::processEvents();

            QImage picture(host.size() * 2, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(2);
            picture.fill(ground);
            QPainter painter(&picture);
            host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            const ContrastProbe::PaintedTexts texts = ContrastProbe::paintedTexts(&host, 2);
            const std::vector<ContrastProbe::Reading> controls = ContrastProbe::readControls(&host, picture, texts);
            const ContrastProbe::Reading *clearEdge = find(controls, QStringLiteral("“显示秒数” clear boundary"));
            const ContrastProbe::Reading *tickedEdge = find(controls, QStringLiteral("“日期时间” ticked boundary"));
            const ContrastProbe::Reading *mark = find(controls, QStringLiteral("“日期时间” ticked mark"));
            ASSERT_NE(clearEdge, nullptr);
            ASSERT_NE(tickedEdge, nullptr);
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(find(controls, QStringLiteral("“显示秒数” clear mark")), nullptr) << "a clear box has no mark";
            EXPECT_EQ(clearEdge->contrast + 1e-6 >= 3.0, !melts) << clearEdge->contrast;
            if (!melts) {
                EXPECT_GE(tickedEdge->contrast + 1e-6, 3.0);
                EXPECT_GE(mark->contrast + 1e-6, 3.0);
            }
        }
    }
}

/// A bar button as the navigation bars draw theirs: a round face over the ground and a thin cross in `ink`.
class CrossButton final : public FluidNavigationButton
{
public:
    CrossButton(QColor face, QColor ink, QWidget *parent) : FluidNavigationButton({}, parent), m_face(face), m_ink(ink)
    {
        setAccessibleName(QStringLiteral("关闭窗口"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
        painter.setBrush(m_face);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(m_ink, 1.1, Qt::SolidLine, Qt::RoundCap));
        const QRectF cross(QRectF(rect()).center() - QPointF(5, 5), QSizeF(10, 10));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }

private:
    QColor m_face;
    QColor m_ink;
};

// A bar button is read by its symbol against its face, as a person finds it: a thin white cross on a pale face
// falls short, the look's ink on it and white on a deep face read, each near the contrast of the two colours.
TEST(ContrastProbeTest, ABarButtonIsReadByItsSymbolAgainstItsFace)
{
    struct Case
    {
        const char *name;
        QColor face;
        QColor ink;
        bool reads;
    };
    const Case cases[] = {
        {"white on the pale mist face", QColor(0xDD, 0xE7, 0xDC), QColor(0xFA, 0xFC, 0xFA), false},
        {"white on the pale peach face", QColor(0xF4, 0xE4, 0xD4), QColor(0xFD, 0xFB, 0xF9), false},
        {"ink on the pale mist face", QColor(0xDD, 0xE7, 0xDC), QColor(36, 55, 47), true},
        {"white on a deep face", QColor(40, 60, 72), QColor(Qt::white), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(120, 58);
        host.setAutoFillBackground(true);
        QPalette colours = host.palette();
        colours.setColor(QPalette::Window, c.face);
        host.setPalette(colours);
        auto *button = new CrossButton(c.face, c.ink, &host);
        button->setObjectName(QStringLiteral("window-close"));
        button->setGeometry(44, 13, 32, 32);
        host.show();
        QCoreApplication::processEvents();
        const std::vector<ContrastProbe::Reading> readings = readingsOf(host);
        const ContrastProbe::Reading *symbol = find(readings, QStringLiteral("window-close “关闭窗口” symbol"));
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->contrast + 1e-6 >= symbol->needed, c.reads) << symbol->contrast;
        EXPECT_EQ(symbol->needed, 3.0);
        EXPECT_NEAR(symbol->contrast, ContrastProbe::contrast(c.face, c.ink),
                    0.15 * ContrastProbe::contrast(c.face, c.ink));
    }
}

} // namespace ContrastProbeTestCases
