// The small views the AI pages and dialogs are built from, driven as a person would: the action card pressed,
// keyed and focused; fact and source rows placed first, last or between; the notice's four looks; a field under
// its title; the token table compact, empty, with equal ids of two sources and scrolling under a fixed header;
// and a picture of each in the light and dark looks.
#include "QuorvelDarireri/AIUsagePage/AIActionCard.h"
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/AIUsagePage/AIFactRow.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AISourceRow.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace AISharedPartsTestCases {

namespace {

/// A window that notes every key its children leave unhandled.
class KeyWitness final : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

void pump()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

/// The picture laid over white, as the fills would show over an opaque page.
QImage onWhite(const QImage &image)
{
    QImage painted(image.size(), QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(image.devicePixelRatio());
    painted.fill(Qt::white);
    QPainter painter(&painted);
    painter.drawImage(QPoint(0, 0), image);
    return painted;
}

/// The colour of these fills laid one over another on white.
QColor layered(std::initializer_list<QColor> fills)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::white);
    QPainter painter(&pixel);
    for (const QColor &fill : fills)
        painter.fillRect(QRect(0, 0, 1, 1), fill);
    painter.end();
    return pixel.pixelColor(0, 0);
}

ThemePalette lightPalette()
{
    return ThemePalette(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
}

/// A card as the overview builds one: a heading and a line of text.
AIActionCard *makeCard(QWidget *parent, int &runs)
{
    auto *card = new AIActionCard(
        QStringLiteral("查看 Token 记录"), [&runs] { ++runs; }, parent);
    card->addContent(new AICardTitle(QStringLiteral("Token 总量"), QStringLiteral("chart.bar.xaxis")));
    auto *line = new WBText(QStringLiteral("12.3K Token"), 11, WBText::Role::text, false);
    line->setObjectName(QStringLiteral("line"));
    card->addContent(line);
    return card;
}

AITokenRecord record(const std::string &id, AIProvider provider, const char *time, const std::string &model,
                     std::int64_t input, std::int64_t output)
{
    return AITokenRecord(id, provider, *AIDocumentDate::parseISO8601(time), model,
                         AITokenCounts{input, output, 1'000, 500});
}

} // namespace

// A press anywhere inside the rounded card runs its action once, over its texts and its empty room alike; a press
// on the corner outside the rounded shape does not, and a button inside the card answers for itself.
TEST(AIActionCardTest, APressAnywhereInsideTheRoundedCardRunsItsActionOnce)
{
    QWidget window;
    window.resize(360, 200);
    int runs = 0;
    AIActionCard *card = makeCard(&window, runs);
    int inner = 0;
    auto *button = new WBButton(QStringLiteral("另有 2 个模型，查看全部记录"));
    QObject::connect(button, &WBButton::clicked, [&inner] { ++inner; });
    card->addContent(button);
    card->setGeometry(0, 0, 360, 200);
    window.show();
    pump();
    auto *line = card->findChild<WBText *>(QStringLiteral("line"));
    const struct
    {
        const char *name;
        QWidget *target;
        QPoint point;
        int cardRuns;
        int buttonRuns;
    } presses[] = {
        {"on the line of text", line, line->rect().center(), 1, 0},
        {"on the empty room under the content", card, QPoint(300, 185), 1, 0},
        {"on the very corner, outside the rounded shape", card, QPoint(1, 1), 0, 0},
        {"on the button inside the card", button, button->rect().center(), 0, 1},
    };
    for (const auto &press : presses) {
        SCOPED_TRACE(press.name);
        runs = 0;
        inner = 0;
        QTest::mouseClick(press.target, Qt::LeftButton, Qt::NoModifier, press.point);
        pump();
        EXPECT_EQ(runs, press.cardRuns);
        EXPECT_EQ(inner, press.buttonRuns);
    }
    EXPECT_EQ(card->toolTip(), QStringLiteral("查看 Token 记录"));
}

// Return and Space belong to the card only while it holds the focus: sent to a card without the focus they go on
// to the window; with the focus they run it and stop there, while any other key still goes on. In a dialog the
// card never becomes the default button, so Return in a field still reaches the dialog's own.
TEST(AIActionCardTest, ReturnAndSpaceRunTheCardOnlyWhileItHoldsTheFocus)
{
    KeyWitness window;
    window.resize(360, 240);
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    column->addWidget(field);
    int runs = 0;
    AIActionCard *card = makeCard(&window, runs);
    column->addWidget(card);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    pump();
    ASSERT_FALSE(card->hasFocus());
    const struct
    {
        const char *name;
        bool focused;
        Qt::Key key;
        int runs;
        bool passedOn;
    } keys[] = {
        {"Return without the focus", false, Qt::Key_Return, 0, true},
        {"Space without the focus", false, Qt::Key_Space, 0, true},
        {"Return with the focus", true, Qt::Key_Return, 1, false},
        {"Enter with the focus", true, Qt::Key_Enter, 1, false},
        {"Space with the focus", true, Qt::Key_Space, 1, false},
        {"Escape with the focus", true, Qt::Key_Escape, 0, true},
        {"an arrow with the focus", true, Qt::Key_Down, 0, true},
    };
    for (const auto &row : keys) {
        SCOPED_TRACE(row.name);
        if (row.focused)
            card->setFocus(Qt::TabFocusReason);
        else
            field->setFocus(Qt::OtherFocusReason);
        pump();
        ASSERT_EQ(card->hasFocus(), row.focused);
        runs = 0;
        window.keys.clear();
        QTest::keyClick(card, row.key);
        pump();
        EXPECT_EQ(runs, row.runs);
        EXPECT_EQ(window.keys.contains(row.key), row.passedOn);
    }

    QDialog dialog;
    auto *dialogColumn = new QVBoxLayout(&dialog);
    auto *dialogField = new QLineEdit;
    dialogColumn->addWidget(dialogField);
    int cardRuns = 0;
    AIActionCard *dialogCard = makeCard(&dialog, cardRuns);
    dialogColumn->addWidget(dialogCard);
    auto *confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setDefault(true);
    int confirmed = 0;
    QObject::connect(confirm, &QPushButton::clicked, [&confirmed] { ++confirmed; });
    dialogColumn->addWidget(confirm);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Focused once and left again: a button that made itself the default would now take the field's Return.
    dialogCard->setFocus(Qt::TabFocusReason);
    dialogField->setFocus(Qt::MouseFocusReason);
    pump();
    QTest::keyClick(dialogField, Qt::Key_Return);
    pump();
    EXPECT_EQ(cardRuns, 0);
    EXPECT_EQ(confirmed, 1);
}

// The accent ring shows when the keyboard brings the focus (Tab or Shift-Tab), never after a click, and goes with
// the focus. It lies along the card's edge, over the content.
TEST(AIActionCardTest, TheFocusRingShowsOnlyForFocusTheKeyboardBrought)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    column->addWidget(before);
    int runs = 0;
    AIActionCard *card = makeCard(&window, runs);
    column->addWidget(card);
    auto *after = new QLineEdit;
    column->addWidget(after);
    window.resize(360, 260);
    KitRender::applyEnvironment(&window, DarireriAppearance::light, true);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QColor accent = WorkbenchEnvironment::paletteOf(card).accent();
    const auto ringShows = [card, accent] {
        const QImage image = KitRender::grab(card);
        return near(KitRender::pixelAt(image, QPointF(card->width() / 2.0, 1)), accent, 20);
    };
    before->setFocus(Qt::OtherFocusReason);
    pump();
    EXPECT_FALSE(card->keyboardFocused());
    EXPECT_FALSE(ringShows()) << "no ring before the card has the focus";

    QTest::keyClick(before, Qt::Key_Tab);
    pump();
    ASSERT_TRUE(card->hasFocus());
    EXPECT_TRUE(card->keyboardFocused());
    EXPECT_TRUE(ringShows());

    QTest::keyClick(card, Qt::Key_Tab);
    pump();
    EXPECT_FALSE(card->hasFocus());
    EXPECT_FALSE(card->keyboardFocused()) << "the ring goes with the focus";

    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 10));
    pump();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(card->hasFocus()) << "a click focuses the card, so Return works next";
    EXPECT_FALSE(card->keyboardFocused());
    EXPECT_FALSE(ringShows()) << "a click never shows the ring";

    QTest::keyClick(card, Qt::Key_Tab);
    QTest::keyClick(after, Qt::Key_Backtab);
    pump();
    ASSERT_TRUE(card->hasFocus());
    EXPECT_TRUE(card->keyboardFocused()) << "Shift-Tab is the keyboard too";
}

// For assistive technology the card is one button named by its action title, and pressing it runs the action.
TEST(AIActionCardTest, ItIsOneButtonNamedByItsActionTitle)
{
    QWidget window;
    int runs = 0;
    AIActionCard *card = makeCard(&window, runs);
    window.show();
    pump();
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("查看 Token 记录"));
    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated: the button is down for a moment before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 30000));
}

// A card heading shows its trailing text only when given one, at the trailing end of its 22-point row.
TEST(AISharedPartsTest, ACardTitleShowsItsTrailingTextOnlyWhenGiven)
{
    for (const std::optional<QString> &trailing :
         {std::optional<QString>(), std::optional(QStringLiteral("42 条记录"))}) {
        SCOPED_TRACE(trailing ? "with a trailing text" : "without");
        QWidget host;
        host.resize(400, 40);
        auto *title =
            new AICardTitle(QStringLiteral("活动明细"), QStringLiteral("clock.arrow.circlepath"), trailing, &host);
        title->setGeometry(0, 0, 400, title->sizeHint().height());
        host.show();
        pump();
        EXPECT_EQ(title->height(), AICardTitle::kRowHeight + AICardTitle::kSpaceBelow);
        EXPECT_EQ(title->trailing(), trailing);
        EXPECT_EQ(title->trailingLabel() != nullptr, trailing.has_value());
        if (trailing) {
            EXPECT_EQ(title->trailingLabel()->geometry().right(), 399) << "the trailing text ends at the edge";
        }
    }
}

// A fact row keeps 12 points below it unless it is the last, writes its value in the text colour unless given
// another, and lets the value be selected for copying.
TEST(AISharedPartsTest, FactRowsKeepTheirSpaceBelowUnlessLastAndTakeTheirColour)
{
    const struct
    {
        const char *name;
        std::optional<WBText::Role> colour;
        bool last;
        WBText::Role shown;
        int below;
    } rows[] = {
        {"plain, not last", std::nullopt, false, WBText::Role::text, 12},
        {"plain, last", std::nullopt, true, WBText::Role::text, 0},
        {"coloured", WBText::Role::warning, false, WBText::Role::warning, 12},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *fact = new AIFactRow(QStringLiteral("读取时间"), QStringLiteral("3月3日 09:05"), row.colour, row.last);
        column->addWidget(fact);
        column->addStretch(1);
        host.resize(320, 100);
        host.show();
        pump();
        EXPECT_EQ(fact->valueLabel()->role(), row.shown);
        EXPECT_EQ(fact->titleLabel()->role(), WBText::Role::secondary);
        EXPECT_EQ(fact->height() - fact->valueLabel()->geometry().bottom() - 1, row.below);
        EXPECT_TRUE(fact->valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(fact->valueLabel()->geometry().right(), 319) << "the value stands at the trailing edge";
        EXPECT_GE(fact->valueLabel()->x() - fact->titleLabel()->geometry().right(), 8);
    }
}

// A source row keeps 13 points above unless first and 13 below unless last, and only a row that is not the last
// draws the separator along its bottom edge. A detail longer than two lines is cut there and read in full in its
// tooltip.
TEST(AISharedPartsTest, SourceRowsHoldTheirSpaceAndSeparatorByTheirPlace)
{
    const struct
    {
        const char *name;
        bool first;
        bool last;
    } places[] = {{"between", false, false}, {"first", true, false}, {"last", false, true}, {"alone", true, true}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        QWidget host;
        KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
        auto *row = new AISourceRow(QStringLiteral("选择额度 JSON"), QStringLiteral("读取已有额度文件"),
                                    new WBButton(QStringLiteral("选择文件")), place.first, place.last, &host);
        row->setGeometry(0, 0, 420, row->sizeHint().height());
        host.resize(420, row->height());
        host.show();
        pump();
        EXPECT_EQ(row->titleLabel()->y(), place.first ? 0 : AISourceRow::kOuterSpace);
        EXPECT_EQ(row->height() - row->detailLabel()->geometry().bottom() - 1,
                  place.last ? 0 : AISourceRow::kOuterSpace);
        const QImage image = KitRender::grab(row);
        const QColor bottom = KitRender::pixelAt(image, QPointF(200, row->height() - 0.5));
        EXPECT_EQ(bottom.alpha() > 0, !place.last) << "the separator line";
    }
    QWidget host;
    const QString detail = QStringLiteral("/home/someone/.claude/projects/一个很长的目录名/再一个很长的目录名/"
                                          "第三层目录/第四层目录/第五层目录/第六层目录/第七层目录/第八层目录");
    auto *row = new AISourceRow(QStringLiteral("Token 会话目录"), detail, nullptr, true, true, &host);
    row->setGeometry(0, 0, 160, 200);
    host.resize(160, 200);
    host.show();
    pump();
    EXPECT_LE(row->detailLabel()->height(), 2 * row->detailLabel()->fontMetrics().lineSpacing() + 1);
    EXPECT_EQ(row->detailLabel()->toolTip(), detail);
}

// The notice's four looks: the warning symbol and colour for a warning; on a backdrop the material surface alone,
// so a warning there has no warning tint; elsewhere the accent wash, or for a warning the window background tinted.
TEST(AISharedPartsTest, NoticesDrawTheirLookByWarningAndBackdrop)
{
    const ThemePalette palette = lightPalette();
    struct Drawn
    {
        QColor ground;
        QColor text;
        QString symbol;
    };
    std::map<std::pair<bool, bool>, Drawn> drawn;
    for (const bool warning : {false, true})
        for (const bool onBackdrop : {false, true}) {
            QWidget host;
            KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
            auto *notice = new AINotice(QStringLiteral("单价由你填写。"), warning, onBackdrop, &host);
            notice->setGeometry(0, 0, 300, notice->sizeHint().height());
            host.resize(300, notice->height());
            host.show();
            pump();
            const QImage image = onWhite(KitRender::grab(notice));
            drawn[{warning, onBackdrop}] = {KitRender::pixelAt(image, QPointF(150, 4)),
                                            notice->label()->palette().color(QPalette::WindowText), notice->symbol()};
            EXPECT_EQ(notice->label()->objectName(), QStringLiteral("qz.ai.notice.text"));
            EXPECT_EQ(notice->text(), QStringLiteral("单价由你填写。"));
        }
    const auto at = [&drawn](bool warning, bool onBackdrop) { return drawn.at({warning, onBackdrop}); };
    for (const bool onBackdrop : {false, true}) {
        EXPECT_EQ(at(false, onBackdrop).symbol, QStringLiteral("info.circle"));
        EXPECT_EQ(at(true, onBackdrop).symbol, QStringLiteral("exclamationmark.triangle"));
        EXPECT_EQ(at(false, onBackdrop).text, palette.text());
        // The warning colour reads below 4.5:1 on the notice's ground: a warning says so by its symbol and tint.
        EXPECT_EQ(at(true, onBackdrop).text, palette.text());
    }
    QColor tint = palette.warning();
    tint.setAlphaF(0.1);
    EXPECT_TRUE(near(at(false, false).ground, layered({palette.accentWash()}), 3));
    EXPECT_TRUE(near(at(true, false).ground, layered({palette.windowBackground(), tint}), 3));
    EXPECT_FALSE(near(at(true, false).ground, at(false, false).ground, 2));
    EXPECT_EQ(at(true, true).ground, at(false, true).ground) << "no warning tint on the backdrop";
    EXPECT_FALSE(near(at(true, true).ground, at(true, false).ground, 2));
}

// A field under its title: the 12-point title in the text colour, the field 6 points below and as wide as the
// label, named by the title and described by its hint.
TEST(AISharedPartsTest, AFieldStandsSixPointsUnderItsTwelvePointTitle)
{
    QWidget host;
    WBTextField *field =
        AIFieldStyle::textField(QStringLiteral("qz.ai.price.input"), QStringLiteral("USD / 百万 Token"));
    auto *label = new AIFieldLabel(QStringLiteral("输入（不含缓存）"), field, &host);
    label->setGeometry(0, 0, 240, label->sizeHint().height());
    host.resize(240, label->height());
    host.show();
    pump();
    EXPECT_EQ(label->titleLabel()->font().pixelSize(), 12);
    EXPECT_EQ(label->titleLabel()->role(), WBText::Role::text);
    EXPECT_EQ(field->y() - label->titleLabel()->geometry().bottom() - 1, 6);
    EXPECT_EQ(field->width(), 240);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("输入（不含缓存）"));
    EXPECT_EQ(field->accessibleDescription(), QStringLiteral("USD / 百万 Token"));
    EXPECT_EQ(field->objectName(), QStringLiteral("qz.ai.price.input"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("USD / 百万 Token"));
}

// The token table: the column widths and spacing of the compact and the wide form, the empty text under the
// header, two records with the same id from the two sources both listed, and a reading late in December whose
// whole time stays readable in the compact column.
TEST(AITokenTableTest, ColumnsRowsAndTheEmptyText)
{
    const std::vector<AITokenRecord> twins = {
        record("same", AIProvider::codex, "2026-12-16T01:05:00Z", "gpt-5", 1'234, 56),
        record("same", AIProvider::claude, "2026-12-31T15:59:00Z", "claude-sonnet-4-5", 2'500'000, 999'999),
    };
    const struct
    {
        const char *name;
        bool compact;
        int time;
        int figure;
        int spacing;
    } forms[] = {{"compact", true, 72, 52, 6}, {"wide", false, 92, 74, 8}};
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        QWidget host;
        auto *table = new AITokenTable(twins, form.compact, "Asia/Shanghai", std::nullopt, &host);
        table->setGeometry(0, 0, 480, table->sizeHint().height());
        host.resize(480, table->height());
        host.show();
        pump();
        EXPECT_EQ(table->figureWidth(), form.figure);
        EXPECT_GE(table->timeWidth(), form.time);
        EXPECT_EQ(table->row(1)->layout()->spacing(), form.spacing);
        EXPECT_EQ(table->row(0)->height(), 32);
        ASSERT_EQ(table->recordRows(), 2);
        EXPECT_EQ(table->row(1)->height(), 36);
        EXPECT_EQ(table->rowTexts(1), (QStringList{QStringLiteral("12月16日 09:05"), QStringLiteral("Codex · gpt-5"),
                                                   QStringLiteral("1.2K"), QStringLiteral("56")}));
        EXPECT_EQ(table->rowTexts(2),
                  (QStringList{QStringLiteral("12月31日 23:59"), QStringLiteral("Claude · claude-sonnet-4-5"),
                               QStringLiteral("2.5M"), compactTokenCount(999'999)}));
        // Every column starts where the header's does.
        const auto cells = [table](int row) { return table->row(row)->findChildren<WBText *>(); };
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(cells(0)[column]->x(), cells(2)[column]->x()) << column;
        auto *time = cells(2)[0];
        EXPECT_GE(time->width(), time->fontMetrics().horizontalAdvance(time->text())) << "the time is not cut";
    }
    QWidget host;
    auto *empty = new AITokenTable({}, false, "Asia/Shanghai", std::nullopt, &host);
    EXPECT_EQ(empty->recordRows(), 0);
    EXPECT_EQ(empty->rowTexts(0), (QStringList{QStringLiteral("时间"), QStringLiteral("来源 / 模型"),
                                               QStringLiteral("输入"), QStringLiteral("输出")}));
    EXPECT_EQ(empty->rowTexts(1), QStringList{QStringLiteral("此范围内尚无可识别的本机计量记录")});
    EXPECT_GE(empty->row(1)->minimumHeight(), 80);
    EXPECT_EQ(empty->row(2), nullptr);
}

// A model name longer than its column stays on one line, cut with an ellipsis; the whole name is its tooltip and
// what the row reads.
TEST(AITokenTableTest, ALongModelNameIsCutWithAnEllipsisAndKeptWhole)
{
    const std::string model = "claude-sonnet-4-5-with-a-very-long-deployment-name-20261216";
    QWidget host;
    auto *table = new AITokenTable({record("long", AIProvider::claude, "2026-12-16T01:05:00Z", model, 10, 5)}, true,
                                   "Asia/Shanghai", std::nullopt, &host);
    table->setGeometry(0, 0, 320, table->sizeHint().height());
    host.resize(320, table->height());
    host.show();
    pump();
    const QString whole = QStringLiteral("Claude · ") + QString::fromStdString(model);
    EXPECT_EQ(table->rowTexts(1)[1], whole);
    auto *name = table->row(1)->findChildren<WBText *>()[1];
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_EQ(name->toolTip(), whole);
    EXPECT_EQ(table->row(1)->height(), 36) << "one line";
}

// Given a scroll height, the rows scroll inside it while the header stays where it is.
TEST(AITokenTableTest, WithAScrollHeightTheRowsScrollUnderAFixedHeader)
{
    std::vector<AITokenRecord> records;
    for (int i = 0; i < 20; ++i)
        records.push_back(record("r" + std::to_string(i), AIProvider::codex, "2026-12-16T01:05:00Z", "gpt-5", i, i));
    QWidget host;
    auto *table = new AITokenTable(records, false, "Asia/Shanghai", 180, &host);
    table->setGeometry(0, 0, 480, table->sizeHint().height());
    host.resize(480, table->height());
    host.show();
    pump();
    EXPECT_EQ(table->height(), 32 + 180);
    ASSERT_NE(table->scrollView(), nullptr);
    EXPECT_EQ(table->scrollView()->height(), 180);
    const QPoint header = table->row(0)->mapTo(table, QPoint());
    QScrollBar *bar = table->scrollView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "twenty rows of 36 are taller than 180";
    bar->setValue(bar->maximum());
    pump();
    EXPECT_EQ(table->row(0)->mapTo(table, QPoint()), header) << "the header stays";
    const QRect viewport = table->scrollView()->viewport()->rect();
    const QPoint lastRow = table->row(20)->mapTo(table->scrollView()->viewport(), QPoint());
    EXPECT_TRUE(viewport.contains(QRect(lastRow, table->row(20)->size()))) << "the last row scrolls into view";
    EXPECT_EQ(AITokenTable(records, false, "Asia/Shanghai").scrollView(), nullptr);
}

// One picture of each shared part, in the light and the dark look at 2x, for a person to look at.
TEST(AISharedPartsTest, RendersOfEachPart)
{
    QWidget host;
    host.resize(520, 900);
    auto *column = new QVBoxLayout(&host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    int runs = 0;
    AIActionCard *card = makeCard(nullptr, runs);
    card->addContent(new AITokenTable({record("a", AIProvider::codex, "2026-12-16T01:05:00Z", "gpt-5", 1'234, 56),
                                       record("a", AIProvider::claude, "2026-12-31T15:59:00Z",
                                              "claude-sonnet-4-5-very-long-model-name", 2'500'000, 999'999)},
                                      true, "Asia/Shanghai", 80));
    column->addWidget(card);
    auto *facts = new QWidget;
    auto *factColumn = new QVBoxLayout(facts);
    factColumn->setContentsMargins(0, 0, 0, 0);
    factColumn->setSpacing(0);
    factColumn->addWidget(new AIFactRow(QStringLiteral("有效读数"), QStringLiteral("5 小时 42% · 7 天 76%")));
    factColumn->addWidget(new AIFactRow(QStringLiteral("当前状态"), QStringLiteral("已过期"), WBText::Role::warning));
    factColumn->addWidget(new AIFactRow(QStringLiteral("读数来源"),
                                        QStringLiteral("一段很长的读数来源说明，在窄的对话框里会折到第二行并靠右对齐"),
                                        std::nullopt, true));
    column->addWidget(facts);
    column->addWidget(new AISourceRow(QStringLiteral("本机 Claude Code"), QStringLiteral("已连接 · 每 5 分钟读取"),
                                      new WBButton(QStringLiteral("检查"), WBButtonStyle(true, false, true)), true,
                                      false));
    column->addWidget(new AISourceRow(QStringLiteral("claude-quota.json"),
                                      QStringLiteral("/home/someone/.config/Quorvel/AI/AIUsage/claude-quota.json"),
                                      new WBStatusPill(QStringLiteral("可读取"), true), false, true));
    column->addWidget(new AINotice(QStringLiteral("单价由你填写。四类计量互不重叠；确认免费时可填写 0。")));
    column->addWidget(new AINotice(QStringLiteral("尚未找到可读取的有效来源。请重新选择文件或目录。"), true));
    column->addWidget(new AINotice(QStringLiteral("每个点是当天最后一次实际读数，并非当日消耗。"), false, true));
    column->addWidget(new AINotice(QStringLiteral("历史达到容量上限，较早记录已移出。"), true, true));
    column->addWidget(new AIFieldLabel(
        QStringLiteral("模型标识"),
        AIFieldStyle::textField(QStringLiteral("qz.ai.price.model"), QStringLiteral("填写日志中的完整模型标识"))));
    column->addStretch(1);
    host.show();
    pump();
    for (const bool light : {true, false}) {
        const DarireriAppearance appearance = light ? DarireriAppearance::light : DarireriAppearance::dark;
        KitRender::applyEnvironment(&host, appearance, light);
        pump();
        const QImage image =
            KitRender::grabOnBackdropAndSave(&host, QStringLiteral("ai-shared-parts"), appearance, light);
        EXPECT_FALSE(image.isNull());
    }
}

TEST(AIDialogShellTest, TheCloseButtonIsNamedForTheDialogItCloses)
{
    int closes = 0;
    AIDialogShell shell(
        QStringLiteral("提醒设置"), [&closes] { ++closes; }, new QLabel(QStringLiteral("正文")), {}, std::nullopt);
    EXPECT_EQ(shell.closeButton()->accessibleName(), QStringLiteral("关闭弹窗"));
    // A new title (the connection preview's once its check ends) renames the dialog, never its close button.
    shell.setTitle(QStringLiteral("连接 Claude 来源"));
    EXPECT_EQ(shell.accessibleName(), QStringLiteral("连接 Claude 来源"));
    EXPECT_EQ(shell.closeButton()->accessibleName(), QStringLiteral("关闭弹窗"));
    shell.closeButton()->click();
    EXPECT_EQ(closes, 1);
}

// Any other dialog's close button is named 关闭 + its title, and follows the title when it changes.
TEST(AIDialogShellTest, AFrameCloseButtonNamedByItsTitleFollowsTheTitle)
{
    WorkbenchDialogFrame frame(QStringLiteral("配置用量"), [] {}, new QLabel(QStringLiteral("正文")), {});
    EXPECT_EQ(frame.closeButton()->accessibleName(), QStringLiteral("关闭配置用量"));
    frame.setTitle(QStringLiteral("编辑连接"));
    EXPECT_EQ(frame.closeButton()->accessibleName(), QStringLiteral("关闭编辑连接"));
}

} // namespace AISharedPartsTestCases
