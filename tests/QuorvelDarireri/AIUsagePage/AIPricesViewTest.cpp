// The model price page over a real AI model in a temporary folder, driven through its controls as a person would:
// prices typed and saved price the overview's "API 等价估算"; the refusals (an empty cache price among them) keep
// the typed texts and say why; saved prices are listed by their key with "编辑" and the removal; typed prices are
// never dropped by another choice or the way back without the question; renders of the card and the question in
// both looks, and every text of the page read against what lies behind it in all six looks.
#include "QuorvelDarireri/AIUsagePage/AIPricesView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "AIUsagePageFixture.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QTest>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIPricesViewTestCases {

namespace {

const Date kNow = QuorvelDarireriTests::AIUsagePageFixture::now();
constexpr const char *kAllFour = "四项单价均需填写；确认免费时可填 0。未配置的模型不参与估算。";
constexpr const char *kInvalid = "请填写有效模型及 0–100000 USD / 百万 Token 的单价。";
constexpr const char *kSaved = "单价已保存，API 等价估算已更新。";

class AIPricesViewTest : public QuorvelDarireriTests::AIUsagePageFixture
{
protected:
    /// This week's records: Codex gpt-5 twice and Claude sonnet once, so that both sources name a model.
    void writeRecords()
    {
        writeLedger({
            {"a", AIProvider::codex, kNow.addingSeconds(-3600), "gpt-5", AITokenCounts{2'000'000, 100'000, 400'000, 0}},
            {"b", AIProvider::codex, kNow.addingSeconds(-7200), "gpt-5", AITokenCounts{1'000'000, 0, 0, 0}},
            {"c", AIProvider::claude, kNow.addingSeconds(-5400), "claude-sonnet-4-5",
             AITokenCounts{500'000, 20'000, 0, 10'000}},
        });
    }

    void openPrices()
    {
        model->navigation().navigate(AIUsageDestination::sources());
        model->navigation().navigate(AIUsageDestination::prices());
        pump();
    }

    AIPricesView *prices() const { return dynamic_cast<AIPricesView *>(page->section()); }

    template <typename Widget> Widget *shown(const QString &name) const
    {
        for (Widget *widget : window->findChildren<Widget *>(name))
            if (widget->isVisibleTo(window.get()))
                return widget;
        return nullptr;
    }

    /// Types `text` over what the field holds, as a person selecting it all and typing would.
    void typeInto(const QString &name, const QString &text)
    {
        auto *field = shown<WBTextField>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(field, text);
        pump();
    }

    QString fieldText(const QString &name) const
    {
        auto *field = shown<WBTextField>(name);
        return field != nullptr ? field->text() : QStringLiteral("<no field>");
    }

    void click(const QString &name)
    {
        auto *button = shown<WBButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        pump();
    }

    /// Picks the row titled `title` of the select named `name`, as a person picking it from the list would.
    void choose(const QString &name, const QString &title)
    {
        auto *select = shown<WBSelect>(name);
        ASSERT_NE(select, nullptr) << name.toStdString();
        WBPopUpButton *button = select->button();
        const int index = button->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        button->selectItem(index);
        Q_EMIT button->activated();
        pump();
    }

    /// The texts of the section's labels, in their order.
    QStringList sectionTexts() const
    {
        QStringList texts;
        for (const WBText *text : page->section()->findChildren<WBText *>())
            if (text->isVisibleTo(window.get()))
                texts << text->text();
        return texts;
    }

    QString status() const
    {
        auto *line = shown<WBText>(QStringLiteral("qz.ai.price.status"));
        return line != nullptr ? line->text() : QString();
    }

    /// Saves a price through the model, as an earlier visit to the page would have.
    void store(AIProvider provider, const std::string &name, const std::string &input)
    {
        model->prices().editPrice({provider, name, input, "1", "0", "0"});
        ASSERT_TRUE(model->prices().savePrice());
    }
};

} // namespace

// A newcomer's road: the page opens on the first model the records name, the typed prices are saved with "保存单价",
// the page says so and lists the price, and the overview's estimate is computed from it.
TEST_F(AIPricesViewTest, TypedPricesAreSavedAndPriceTheOverviewsEstimate)
{
    writeRecords();
    make();
    model->refresh();
    ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20)));
    pump();
    ASSERT_EQ(model->tokens().records().size(), 3u);
    // Before any price the estimate is not configured.
    EXPECT_TRUE(sectionTexts().contains(QStringLiteral("未配置单价")));
    openPrices();
    ASSERT_NE(prices(), nullptr);
    EXPECT_EQ(prices()->savedPrices(), nullptr) << "no saved price: the editor card stands alone";
    auto *header = page->section()->findChild<WBPageHeader *>();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(shown<WBButton>(QStringLiteral("qz.ai.price.save")), nullptr);
    EXPECT_EQ(shown<WBSelect>(QStringLiteral("qz.ai.price.provider"))->title(), QStringLiteral("模型价格来源"));

    // Claude's records name one model; choosing the source loads it.
    choose(QStringLiteral("qz.ai.price.provider"), QStringLiteral("Claude"));
    EXPECT_EQ(model->prices().priceDraft().provider, AIProvider::claude);
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.model")), QStringLiteral("claude-sonnet-4-5"));
    EXPECT_EQ(prices()->editor()->title(), std::optional<QString>(QStringLiteral("claude-sonnet-4-5")));
    auto *known = shown<WBSelect>(QStringLiteral("qz.ai.price.known-model"));
    ASSERT_NE(known, nullptr) << "a source with known models offers them";
    EXPECT_EQ(known->title(), QStringLiteral("选择模型"));
    // Back to Codex, whose first model is gpt-5.
    choose(QStringLiteral("qz.ai.price.provider"), QStringLiteral("Codex"));
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.model")), QStringLiteral("gpt-5"));

    typeInto(QStringLiteral("qz.ai.price.input"), QStringLiteral("1.25"));
    typeInto(QStringLiteral("qz.ai.price.output"), QStringLiteral("10"));
    typeInto(QStringLiteral("qz.ai.price.read"), QStringLiteral("0.125"));
    typeInto(QStringLiteral("qz.ai.price.write"), QStringLiteral("0"));
    EXPECT_TRUE(model->sources().prices().empty()) << "typing stores nothing";
    EXPECT_TRUE(model->prices().hasUnsavedPriceChanges());
    click(QStringLiteral("qz.ai.price.save"));

    ASSERT_EQ(model->sources().prices().size(), 1u);
    const AITokenPrice &saved = model->sources().prices().front();
    EXPECT_EQ(saved.id(), "codex:gpt-5");
    EXPECT_EQ(saved.inputPerMillion, 1.25);
    EXPECT_EQ(saved.outputPerMillion, 10);
    EXPECT_EQ(saved.cacheReadPerMillion, 0.125);
    EXPECT_EQ(saved.cacheWritePerMillion, 0);
    EXPECT_EQ(status(), QString::fromUtf8(kSaved));
    ASSERT_NE(prices()->savedPrices(), nullptr);
    EXPECT_EQ(prices()->savedPrices()->title(), std::optional<QString>(QStringLiteral("已保存单价")));
    EXPECT_TRUE(sectionTexts().contains(QStringLiteral("Codex · gpt-5")));
    EXPECT_TRUE(sectionTexts().contains(AIPricesView::priceLine(saved)));

    // The overview's estimate: 3,000,000 input, 100,000 output and 400,000 cache-read tokens of gpt-5.
    page->goBack();
    pump();
    EXPECT_EQ(model->navigation().destination(), AIUsageDestination::sources()) << "nothing unsaved: back goes at once";
    model->navigation().resetNavigation();
    pump();
    const double cost = (3'000'000 * 1.25 + 100'000 * 10.0 + 400'000 * 0.125) / 1'000'000;
    const QStringList texts = sectionTexts();
    EXPECT_TRUE(texts.contains(QLocale().toCurrencyString(cost, QStringLiteral("USD "))))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("未配置单价")));
    EXPECT_TRUE(texts.contains(QStringLiteral("单价覆盖 2/3 条；估算不代表账户账单。")));
}

TEST_F(AIPricesViewTest, ARefusedSaveKeepsTheTypedPricesAndSaysWhy)
{
    make();
    openPrices();
    struct Case
    {
        const char *name;
        QString model, input, output, read, write;
        const char *message;
    };
    const QString longModel(101, QLatin1Char('m'));
    const std::vector<Case> cases{
        {"empty cache read", "m", "1", "2", "", "0", kAllFour},
        {"empty cache write", "m", "1", "2", "0", "", kAllFour},
        {"empty input", "m", "", "2", "0", "0", kAllFour},
        {"decimal comma", "m", "2,5", "2", "0", "0", kAllFour},
        {"above the range", "m", "100000.01", "2", "0", "0", kInvalid},
        {"blank model", "   ", "1", "2", "0", "0", kInvalid},
        {"101 characters", longModel, "1", "2", "0", "0", kInvalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(QStringLiteral("qz.ai.price.model"), c.model);
        typeInto(QStringLiteral("qz.ai.price.input"), c.input);
        typeInto(QStringLiteral("qz.ai.price.output"), c.output);
        typeInto(QStringLiteral("qz.ai.price.read"), c.read);
        typeInto(QStringLiteral("qz.ai.price.write"), c.write);
        click(QStringLiteral("qz.ai.price.save"));
        EXPECT_EQ(status(), QString::fromUtf8(c.message));
        EXPECT_TRUE(model->sources().prices().empty());
        EXPECT_FALSE(std::filesystem::exists(dataFolder() / "model-prices.json"));
        EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.read")), c.read) << "the typed texts stay";
        EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.write")), c.write);
        EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.input")), c.input);
        EXPECT_EQ(prices()->editor()->title(),
                  std::optional<QString>(c.model.isEmpty() ? QStringLiteral("API 等价估算单价") : c.model));
    }
    // "0" is a price: a model confirmed free is saved.
    typeInto(QStringLiteral("qz.ai.price.model"), QStringLiteral(" local-free "));
    for (const char *name : {"qz.ai.price.input", "qz.ai.price.output", "qz.ai.price.read", "qz.ai.price.write"})
        typeInto(QString::fromLatin1(name), QStringLiteral("0"));
    click(QStringLiteral("qz.ai.price.save"));
    EXPECT_EQ(status(), QString::fromUtf8(kSaved));
    ASSERT_EQ(model->sources().prices().size(), 1u);
    EXPECT_EQ(model->sources().prices().front().model, "local-free");
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.model")), QStringLiteral("local-free")) << "shown trimmed";
}

TEST_F(AIPricesViewTest, SavedPricesAreListedByKeyWithTheirEditAndRemoval)
{
    make();
    store(AIProvider::codex, "b", "3");
    store(AIProvider::claude, "z", "15");
    store(AIProvider::codex, "a", "0.5");
    model->prices().loadPriceDraft(AIProvider::codex, "");
    openPrices();
    ASSERT_NE(prices()->savedPrices(), nullptr);
    QStringList rows;
    for (const QWidget *row : prices()->savedPrices()->findChildren<QWidget *>())
        if (row->objectName().startsWith(QStringLiteral("qz.ai.price.row.")))
            rows << row->objectName().mid(16);
    EXPECT_EQ(rows, (QStringList{"claude:z", "codex:a", "codex:b"}));
    EXPECT_TRUE(sectionTexts().contains(QStringLiteral("Claude · z")));
    // The name stands 4 above the prices, the two together centred in the row.
    for (QWidget *row : prices()->savedPrices()->findChildren<QWidget *>()) {
        if (!row->objectName().startsWith(QStringLiteral("qz.ai.price.row.")))
            continue;
        SCOPED_TRACE(row->objectName().toStdString());
        const QList<WBText *> texts = row->findChildren<WBText *>();
        ASSERT_EQ(texts.size(), 2);
        const QRect name(texts[0]->mapTo(row, QPoint()), texts[0]->size());
        const QRect amounts(texts[1]->mapTo(row, QPoint()), texts[1]->size());
        // Each line as tall as it is, not stretched to the row: the pair stands 4 apart in the row's middle.
        EXPECT_EQ(name.height(), texts[0]->sizeHint().height());
        EXPECT_EQ(amounts.height(), texts[1]->sizeHint().height());
        EXPECT_EQ(amounts.top() - name.bottom() - 1, 4);
        EXPECT_LE(std::abs(name.top() - (row->height() - amounts.bottom() - 1)), 1);
    }
    // A whole number shows without decimals, in the current locale's form.
    AITokenPrice three = model->sources().prices().front();
    EXPECT_EQ(AIPricesView::priceLine(three), QStringLiteral("输入 3 · 输出 1 · 缓存读 0 / 写 0 USD / M"));
    three.cacheReadPerMillion = 0.3;
    three.cacheWritePerMillion = 3.75;
    EXPECT_EQ(AIPricesView::priceLine(three), QStringLiteral("输入 3 · 输出 1 · 缓存读 0.3 / 写 3.75 USD / M"));

    // "编辑" loads the row's price into the editor.
    click(QStringLiteral("qz.ai.price.edit.claude:z"));
    EXPECT_EQ(model->prices().priceDraft(),
              (AIPriceEditingDraft{AIProvider::claude, "z", "15.0", "1.0", "0.0", "0.0"}));
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.input")), QStringLiteral("15.0"));
    EXPECT_EQ(shown<WBSelect>(QStringLiteral("qz.ai.price.provider"))->selection().toInt(), int(AIProvider::claude));

    // The removal asks with the row's key, and "删除单价" removes it.
    auto *remove = shown<WBButton>(QStringLiteral("qz.ai.price.remove.codex:a"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), QStringLiteral("删除此模型单价"));
    remove->click();
    pump();
    EXPECT_EQ(model->dialogs().dialog(), AIUsageDialog::removePrice("codex:a"));
    auto *content = window->findChild<AIUsageDialogContent *>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->findChild<AIDialogShell *>()->accessibleName(), QStringLiteral("删除模型单价？"));
    QStringList dialogTexts;
    for (const WBText *text : content->findChildren<WBText *>())
        dialogTexts << text->text();
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("此模型的本机记录会保留，但不再参与 API 等价成本估算。")));
    EXPECT_FALSE(dialogTexts.contains(QString::fromUtf8(kSaved))) << "the form's line is not the dialog's";
    auto *confirm = content->findChild<WBButton *>(QStringLiteral("qz.ai.dialog.confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->label().text, QStringLiteral("删除单价"));
    confirm->click();
    pump();
    EXPECT_FALSE(model->dialogs().dialog().has_value());
    EXPECT_EQ(model->sources().prices().size(), 2u);
    EXPECT_EQ(shown<WBButton>(QStringLiteral("qz.ai.price.remove.codex:a")), nullptr);
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.input")), QStringLiteral("15.0"))
        << "another price stays in the form";

    // The last removal takes the saved card away.
    for (const char *key : {"claude:z", "codex:b"}) {
        click(QStringLiteral("qz.ai.price.remove.") + QLatin1String(key));
        click(QStringLiteral("qz.ai.dialog.confirm"));
    }
    EXPECT_TRUE(model->sources().prices().empty());
    EXPECT_EQ(prices()->savedPrices(), nullptr);
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.input")), QString()) << "the removed price leaves the form";
}

TEST_F(AIPricesViewTest, TypedPricesAreNeverDroppedWithoutTheQuestion)
{
    make();
    store(AIProvider::codex, "a", "1");
    store(AIProvider::codex, "b", "2");
    model->prices().loadPriceDraft(AIProvider::codex, "a");
    openPrices();
    typeInto(QStringLiteral("qz.ai.price.output"), QStringLiteral("7"));
    auto *output = shown<WBTextField>(QStringLiteral("qz.ai.price.output"));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->hasFocus()) << "typing keeps the field";
    const AIPriceEditingDraft typed = model->prices().priceDraft();
    ASSERT_EQ(typed.output, "7");

    // Each road away asks, keeps the draft, and "继续编辑" (or Escape) leaves it as typed.
    const std::vector<std::pair<const char *, std::function<void()>>> roads{
        {"another model", [&] { choose(QStringLiteral("qz.ai.price.known-model"), QStringLiteral("b")); }},
        {"another source", [&] { choose(QStringLiteral("qz.ai.price.provider"), QStringLiteral("Claude")); }},
        {"a row's 编辑", [&] { click(QStringLiteral("qz.ai.price.edit.codex:b")); }},
        {"back",
         [&] {
             page->goBack();
             pump();
         }},
    };
    for (const auto &[name, road] : roads) {
        SCOPED_TRACE(name);
        road();
        ASSERT_TRUE(page->isPriceDiscardQuestionPresented());
        EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("qz.modal.ai.discard")), nullptr);
        EXPECT_EQ(model->prices().priceDraft(), typed);
        EXPECT_EQ(model->navigation().destination(), AIUsageDestination::prices());
        click(QStringLiteral("qz.ai.discard.keep"));
        EXPECT_FALSE(page->isPriceDiscardQuestionPresented());
        EXPECT_FALSE(model->prices().confirmDiscardPrice());
        EXPECT_EQ(model->prices().priceDraft(), typed);
        EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.output")), QStringLiteral("7"));
        EXPECT_EQ(shown<WBSelect>(QStringLiteral("qz.ai.price.provider"))->selection().toInt(), int(AIProvider::codex));
    }
    click(QStringLiteral("qz.ai.price.edit.codex:b"));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(page->isPriceDiscardQuestionPresented());
    EXPECT_EQ(model->prices().priceDraft(), typed);

    // "放弃修改" finishes what asked: another model opens, or back goes back.
    click(QStringLiteral("qz.ai.price.edit.codex:b"));
    click(QStringLiteral("qz.ai.discard.confirm"));
    EXPECT_FALSE(page->isPriceDiscardQuestionPresented());
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.model")), QStringLiteral("b"));
    EXPECT_EQ(fieldText(QStringLiteral("qz.ai.price.input")), QStringLiteral("2.0"));
    typeInto(QStringLiteral("qz.ai.price.input"), QStringLiteral("9"));
    page->goBack();
    pump();
    ASSERT_TRUE(page->isPriceDiscardQuestionPresented());
    click(QStringLiteral("qz.ai.discard.confirm"));
    EXPECT_EQ(model->navigation().destination(), AIUsageDestination::sources());
    EXPECT_FALSE(model->prices().hasUnsavedPriceChanges());
    EXPECT_EQ(model->prices().priceDraft().input, "2.0");
    EXPECT_EQ(model->sources().prices().size(), 2u);
}

TEST_F(AIPricesViewTest, RendersOfThePriceCardAndTheQuestionReadInEveryLook)
{
    writeRecords();
    for (const int width : {912, 1408}) {
        window.reset();
        make(width);
        const QString suffix = QStringLiteral("-%1").arg(width - 48);
        store(AIProvider::claude, "claude-sonnet-4-5", "3");
        model->prices().editPrice({AIProvider::codex, "gpt-5", "1.25", "10", "0.125", "0"});
        ASSERT_TRUE(model->prices().savePrice());
        openPrices();
        TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("ai-pages"),
                                           QStringLiteral("prices-saved") + suffix, [this] { pump(); });
        typeInto(QStringLiteral("qz.ai.price.write"), QString());
        click(QStringLiteral("qz.ai.price.save"));
        ASSERT_EQ(status(), QString::fromUtf8(kAllFour));
        page->goBack();
        pump();
        ASSERT_TRUE(page->isPriceDiscardQuestionPresented());
        TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("ai-pages"),
                                           QStringLiteral("prices-discard") + suffix, [this] { pump(); });
        click(QStringLiteral("qz.ai.discard.keep"));
    }
    // Every text of the page, its rows and its line, and of the question, against what lies behind it.
    QStringList unreadable;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        WorkbenchEnvironmentValues values;
        values.appearance = look.appearance;
        values.systemLight = look.light;
        WorkbenchEnvironment::apply(window.get(), values);
        pump();
        for (const bool asking : {false, true}) {
            if (asking) {
                page->goBack();
                pump();
            }
            QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(DialogLookProbe::paletteOf(look).background());
            QPainter painter(&image);
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            // Under the question the page is dimmed on purpose: only the question's own texts are read then (the
            // host covers the window exactly, so its texts stand where the picture has them).
            unreadable << DialogLookProbe::unreadableTexts(asking ? static_cast<QWidget *>(host) : window.get(), image,
                                                           QLatin1String(look.name) +
                                                               (asking ? QStringLiteral(" question") : QString()));
            if (asking)
                click(QStringLiteral("qz.ai.discard.keep"));
        }
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();
}

} // namespace AIPricesViewTestCases
