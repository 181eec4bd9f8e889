// A wrapped WBText in a column takes the height its lines need at the width the column gives it, whatever width it
// had before, so the next part starts right under its last line. A label paints from the lines it keeps: they show
// what a plain label in its state shows, and after each change of text, width, look, font or screen scale what a
// label made in that state shows.

#include "QuorvelDarireri/DesignKit/WBText.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri {
namespace WBTextTestCases {

// Checks WBText from outside, by its sizes and by its pixels. The sizing tests place texts in real
// widgets and compare heights and the tops of painted lines. The painting tests render a text and
// a reference label into equal images and demand exact equality, first against a plain QLabel and
// then against a WBText made new in the same state. They also read layoutCount(), so a text that
// looks right but lays its lines out again without need still fails.
struct WidthsCase
{
    const char *name;
    // The widths the column takes in turn, the last being the one checked. The list must not be
    // empty, as the test reads both its front and its back.
    std::vector<int> widths;
};

TEST(WBText, AWrappedTextIsAsTallAsItsLinesAtItsLastWidth)
{
    const WidthsCase cases[] = {
        {"one width", {300}},
        {"narrow, then wide", {90, 300}},
        {"wide, then narrow", {420, 120}},
        {"narrow, wide, narrower", {160, 500, 100}},
    };
    for (const WidthsCase &c : cases) {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        // With no margins and no spacing the text is exactly as wide as the column, and the next
        // part's y is exactly the text's height; the checks at the end rely on both.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const QString words = QStringLiteral(
            "只读取文件信息，不跟随链接或下载云端内容；最多检查 10 万项、32 层。统计容量不代表可释放空间。");
        auto *text = new WBText(words, 11, WBText::Role::secondary, true, &column);
        layout->addWidget(text);
        auto *next = new QWidget(&column);
        next->setFixedHeight(10);
        layout->addWidget(next);
        // The stretch takes what is left of the 600 pixels. Without it the spare height could go
        // to the text, which would then be taller than its lines.
        layout->addStretch(1);
        column.resize(c.widths.front(), 600);
        column.show();
        for (const int width : c.widths) {
            column.resize(width, 600);
            // A resize can post layout requests, and handling those can post more, so events are
            // processed twice before any geometry is read.
            QApplication::processEvents();
            QApplication::processEvents();
        }
        const int width = c.widths.back();
        EXPECT_TRUE(text->hasHeightForWidth()) << c.name;
        EXPECT_EQ(text->width(), width) << c.name;
        EXPECT_EQ(text->height(), text->heightForWidth(width)) << c.name;
        // No taller than a text that never had another width: a wider text needs fewer lines.
        const WBText fresh(words, 11, WBText::Role::secondary, true);
        // In "narrow, then wide" the text was first 90 wide; had it kept the height it needed
        // there, it would be too tall at 300 and differ from the fresh one.
        EXPECT_EQ(text->height(), fresh.heightForWidth(width)) << c.name;
        EXPECT_EQ(next->y(), text->height()) << c.name;
    }
}

TEST(WBText, ALineSpacingSetsTheLinesThatFarFurtherApartAndTheTextAsksForTheRoom)
{
    // The rows of a grab that hold ink, as the tops of the painted lines.
    const auto lineTops = [](WBText &text) {
        // One image pixel per logical pixel, so a row found here compares directly with a spacing
        // given in pixels.
        QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        text.render(&image);
        std::vector<int> tops;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            // The scan of a row stops at its first dark pixel. The ground is white (255) and only
            // a grey below 160 counts, so the faint edges of smoothed glyphs do not start a line.
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 160;
            // Only an inked row after a blank one is a top: ink in rows 3 to 12 and 18 to 27 gives
            // 3 and 18. Lines that touch would count as one.
            if (ink && !inLine)
                tops.push_back(y);
            inLine = ink;
        }
        return tops;
    };
    struct Case
    {
        const char *name;
        bool wraps;
        // The extra distance between neighbouring lines. Four lines at 5 apart must come out 15
        // taller than the plain text, and at 4 apart 12 taller.
        qreal spacing;
    };
    const Case cases[] = {
        {"four steps, wrapping, 5 apart", true, 5},
        {"four steps, one line each, 4 apart", false, 4},
    };
    // The line breaks are in the string itself, so there are four lines with and without wrapping,
    // as long as no step is too long for 300 pixels.
    const QString steps = QStringLiteral("1. 安装连接\n2. 导出连接包\n3. 登录并打开订单\n4. 执行首次查询");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget plainHost;
        QWidget spacedHost;
        auto *plain = new WBText(steps, 12, WBText::Role::ink, c.wraps, &plainHost);
        auto *spaced = new WBText(steps, 12, WBText::Role::ink, c.wraps, &spacedHost);
        spaced->setLineSpacing(c.spacing);
        // Sizes are asked for only after the spacing is set, so they include it. A wrapping text
        // answers by width, a text that does not wrap by its size hint.
        for (WBText *text : {plain, spaced})
            text->resize(300, c.wraps ? text->heightForWidth(300) : text->sizeHint().height());
        plainHost.show();
        spacedHost.show();
        QApplication::processEvents();
        // Three gaps between four lines, each the spacing taller.
        EXPECT_NEAR(spaced->height() - plain->height(), 3 * c.spacing, 1.5);
        const std::vector<int> plainTops = lineTops(*plain);
        const std::vector<int> spacedTops = lineTops(*spaced);
        // The loop below reads index 3 of both lists, so a wrong number of lines has to end the
        // test here.
        ASSERT_EQ(plainTops.size(), 4u);
        ASSERT_EQ(spacedTops.size(), 4u);
        // Distances between tops are compared, not the tops themselves, so a shift of the whole
        // block cancels out. Plain tops at 3 and 18 with spaced tops at 3 and 23 give 20 - 15 = 5.
        // Checking each gap also catches room that was added in one place only. Tops fall on whole
        // rows, hence the tolerance of about one pixel.
        for (std::size_t line = 1; line < 4; ++line)
            EXPECT_NEAR((spacedTops[line] - spacedTops[line - 1]) - (plainTops[line] - plainTops[line - 1]), c.spacing,
                        1.01)
                << "line " << line;
    }
}

TEST(WBText, AnUnwrappedTextKeepsOneLine)
{
    WBText text(QStringLiteral("文件大小"), 11, WBText::Role::secondary, false);
    EXPECT_FALSE(text.wordWrap());
    // A layout asks heightForWidth() only of a widget that reports this, so a single line is
    // placed by its size hint.
    EXPECT_FALSE(text.hasHeightForWidth());
}

/// What `label` shows at `scale`, over an opaque ground as a page gives it.
QImage rendered(QWidget *label, qreal scale)
{
    // The image is sized in device pixels while its ratio keeps the painter in logical ones: a
    // label of 160 by 22 at scale 2 fills 320 by 44.
    QImage image(label->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(240, 242, 245));
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground leaves out the label's own background, so the
    // ground filled above stays behind the glyphs.
    label->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct LabelCase
{
    const char *name;
    QString text;
    bool wraps;
    Qt::Alignment alignment;
    // Set as it stands and not taken from the size hint, so an area can be smaller than its text
    // (clipping) or much larger (placing).
    QSize size;
    bool medium = false;
    int margin = 0;
};

// The kept lines are placed as a label places its own: the same glyphs at the same points, clipped the same way.
TEST(WBTextPainting, PaintsWhatAPlainLabelInItsStatePaints)
{
    const LabelCase cases[] = {
        {"one line at the leading edge",
         QStringLiteral("本机 Token 活动"),
         false,
         Qt::AlignLeft | Qt::AlignVCenter,
         {160, 22}},
        {"a right-aligned figure", QStringLiteral("1.2M"), false, Qt::AlignRight | Qt::AlignVCenter, {74, 36}},
        {"centred in a tall area",
         QStringLiteral("此范围内尚无可识别的本机计量记录"),
         false,
         Qt::AlignCenter,
         {420, 80}},
        {"at the top and bottom", QStringLiteral("Codex · gpt-5"), false, Qt::AlignLeft | Qt::AlignBottom, {140, 40}},
        {"wider than its area, so clipped",
         QStringLiteral("Claude · claude-sonnet-4-5-20250929 的长模型名"),
         false,
         Qt::AlignLeft | Qt::AlignVCenter,
         {90, 20}},
        {"wrapped over lines",
         QStringLiteral("明细保留 31 天，到期后只保留每月 Token 汇总；按 UTC 月份归档，仅包含本机实际采集到的记录。"),
         true,
         Qt::AlignLeft | Qt::AlignTop,
         {180, 90}},
        {"wrapped and centred",
         QStringLiteral("读取到有效计量记录后显示模型组成。 Models appear here."),
         true,
         Qt::AlignCenter,
         {120, 112}},
        {"more lines than the area holds",
         QStringLiteral("第一行\n第二行\n第三行\n第四行"),
         false,
         Qt::AlignLeft | Qt::AlignVCenter,
         {100, 30}},
        {"a trailing space at the trailing edge",
         QStringLiteral("42 条记录 "),
         false,
         Qt::AlignRight | Qt::AlignVCenter,
         {120, 22}},
        {"an ampersand without a buddy", QStringLiteral("A & B"), false, Qt::AlignLeft | Qt::AlignVCenter, {80, 22}},
        {"a medium weight inside a margin",
         QStringLiteral("月度用量汇总"),
         false,
         Qt::AlignLeft | Qt::AlignVCenter,
         {140, 30},
         true,
         4},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.name);
        WBText text(c.text, 13, WBText::Role::text, c.wraps);
        text.setMedium(c.medium);
        text.setAlignment(c.alignment);
        text.setMargin(c.margin);
        text.resize(c.size);
        QLabel plain(c.text);
        // QLabel guesses the format by default and could take some text for rich text; plain text
        // keeps the comparison on the same characters.
        plain.setTextFormat(Qt::PlainText);
        // Copied after setMedium() has run, so the weight reaches the reference too. The palette
        // is copied likewise, to give both the same colour.
        plain.setFont(text.font());
        plain.setPalette(text.palette());
        plain.setWordWrap(c.wraps);
        plain.setAlignment(c.alignment);
        plain.setMargin(c.margin);
        plain.resize(c.size);
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const QImage expected = rendered(&plain, scale);
            EXPECT_EQ(rendered(&text, scale), expected);
            EXPECT_EQ(rendered(&text, scale), expected) << "painted again from the kept lines";
        }
        // Two scales painted twice make four paints, yet the lines were laid out once in all:
        // neither the setters before nor the change of scale cost another layout.
        EXPECT_EQ(text.layoutCount(), 1);
    }
}

// The defaults are the state the steps start from. All fields but the scale are put on the host or
// the label; the scale only reaches rendered().
struct LabelState
{
    QString text = QStringLiteral("只读取官方客户端的额度与本机 Token 记录，不读取登录凭据。");
    int width = 200;
    bool dark = false;
    int pixelSize = 12;
    WBText::Role role = WBText::Role::text;
    qreal scale = 2;
};

// A label paints from the lines it kept until what they depend on changes. After each change it shows exactly what
// a label made in that state shows, so no change is left out of what the kept lines depend on; the look and the
// screen scale are not among them and lay nothing out again.
TEST(WBTextPainting, AfterEachChangeALabelShowsWhatAFreshLabelInThatStateShows)
{
    // The look is set on the host, so the label takes it from its surroundings and has to notice a
    // change it was not told of directly.
    const auto apply = [](QWidget &host, const LabelState &state) {
        WorkbenchEnvironmentValues values;
        values.appearance =
            state.dark ? ZazovoruVoda::DarireriAppearance::dark : ZazovoruVoda::DarireriAppearance::light;
        WorkbenchEnvironment::apply(&host, values);
    };
    // Sets every value again, changed or not. A step such as "the dark look" therefore also shows
    // that setting the same text and font lays nothing out.
    const auto place = [](WBText *text, const LabelState &state) {
        text->setContent(state.text);
        QFont font = text->font();
        font.setPixelSize(state.pixelSize);
        text->setFont(font);
        text->setRole(state.role);
        // Comes last because the height depends on the text and the font set above.
        text->resize(state.width, text->heightForWidth(state.width));
    };
    const auto makeText = [&](QWidget &host, const LabelState &state) {
        apply(host, state);
        auto *text = new WBText(state.text, 12, state.role, true, &host);
        place(text, state);
        return text;
    };
    // Each change starts from the default state and not from the step before, so a step repeats
    // the earlier changes it wants to keep, as the dark look repeats the width of 120.
    const auto changed = [](auto change) {
        LabelState state;
        change(state);
        return state;
    };
    const struct
    {
        const char *name;
        LabelState state;
        // Whether the first paint after the step lays the lines out. Going back to the first text
        // does so again, since its earlier lines were replaced in between.
        bool laysOut;
    } steps[] = {
        {"as made", {}, true},
        {"another text", changed([](LabelState &s) { s.text = QStringLiteral("仅保存本机计量字段，不保存提示词"); }),
         true},
        {"the first text again", {}, true},
        {"narrower, so the lines break elsewhere", changed([](LabelState &s) { s.width = 120; }), true},
        {"the dark look", changed([](LabelState &s) { s.width = 120, s.dark = true; }), false},
        {"another role", changed([](LabelState &s) { s.width = 120, s.dark = true, s.role = WBText::Role::danger; }),
         false},
        {"a larger font",
         changed([](LabelState &s) { s.width = 120, s.dark = true, s.role = WBText::Role::danger, s.pixelSize = 14; }),
         true},
        {"a 1x screen", changed([](LabelState &s) {
             s.width = 120, s.dark = true, s.role = WBText::Role::danger, s.pixelSize = 14, s.scale = 1;
         }),
         false},
        {"light and the first font again on the 1x screen", changed([](LabelState &s) { s.width = 120, s.scale = 1; }),
         true},
    };
    QWidget host;
    WBText *text = makeText(host, steps[0].state);
    // Starts as a null image, which differs from whatever the first step paints.
    QImage previous;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        apply(host, step.state);
        place(text, step.state);
        // Read after the state is set and before painting, so the difference counts only layouts
        // made by the paint.
        const int layouts = text->layoutCount();
        const QImage shown = rendered(text, step.state.scale);
        EXPECT_EQ(text->layoutCount() - layouts, step.laysOut ? 1 : 0);

        // A host of its own keeps the fresh label's look apart from that of the label being
        // changed.
        QWidget freshHost;
        WBText *fresh = makeText(freshHost, step.state);
        EXPECT_EQ(text->size(), fresh->size());
        EXPECT_EQ(shown, rendered(fresh, step.state.scale));
        // A step that changed nothing visible would match the fresh label even if the change were
        // ignored, so each step must also look different from the last.
        EXPECT_NE(shown, previous);
        previous = shown;
        EXPECT_EQ(rendered(text, step.state.scale), shown);
        EXPECT_EQ(text->layoutCount() - layouts, step.laysOut ? 1 : 0) << "an unchanged label paints its kept lines";
    }
}

} // namespace WBTextTestCases
} // namespace QuorvelDarireri
