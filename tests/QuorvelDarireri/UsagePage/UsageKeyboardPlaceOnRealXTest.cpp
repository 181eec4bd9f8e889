// Where the keyboard stands on the usage page as a person works it from the keyboard on a real X server (Xvfb with
// openbox, a session of this test's own), the keys sent through XTest: a card's enable switch keeps Return instead
// of opening the card, a keyboard refresh leaves the keyboard on 刷新, a detail page entered by Return and left by
// Escape keeps it in the page, and 继续编辑 gives it back to the editor's field it was in. Runs on the xcb platform
// in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/AIUsagePage/AIChartDayButton.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

class UsageKeyboardPlaceOnRealX : public UsageStatisticsViewTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    /// Opens the page over the stored sources in an active window of its own.
    void openPage()
    {
        storeSources();
        make();
        window->setWindowTitle(QStringLiteral("用量与额度"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static QString described(QWidget *widget)
    {
        if (widget == nullptr)
            return QStringLiteral("(none)");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
               QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) +
               QStringLiteral("»");
    }
    static std::string focusText() { return described(QApplication::focusWidget()).toStdString(); }

    /// The shown control of `name` (the newest one, where a view was made anew).
    QWidget *shown(const QString &name) const
    {
        QWidget *found = nullptr;
        for (QWidget *widget : window->findChildren<QWidget *>(name))
            if (widget->isVisible())
                found = widget;
        return found;
    }

    /// Waits until the shown control of `name` has the keyboard.
    bool focusReaches(const QString &name)
    {
        return processUntil([&] {
            pump();
            QWidget *focused = QApplication::focusWidget();
            return focused != nullptr && focused->isVisible() && focused->objectName() == name;
        });
    }

    /// A real click on the middle of `widget`.
    void clickOn(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(processUntil([&] { return widget->isVisible(); }));
        ASSERT_TRUE(TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), window->windowHandle()));
        pump();
    }

    /// Puts the keyboard on `widget` as Tab does.
    void tabTo(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(processUntil([&] { return widget->isVisible(); }));
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() == widget; }));
    }

    /// Every control the keyboard stood on while a step ran, in order, as Qt moved it: a control of a part on its
    /// way out, even for a moment, is announced by a screen reader.
    struct FocusTrail
    {
        explicit FocusTrail()
        {
            connection = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget *, QWidget *now) {
                if (now != nullptr)
                    steps.emplace_back(QPointer<QWidget>(now), described(now));
            });
        }
        ~FocusTrail() { QObject::disconnect(connection); }
        /// The controls of the trail that are gone or hidden now, or lie outside `part`.
        QStringList strays(const QWidget *part) const
        {
            QStringList found;
            for (const auto &[widget, description] : steps)
                if (widget.isNull() || !widget->isVisible() || !part->isAncestorOf(widget))
                    found << description;
            return found;
        }
        std::vector<std::pair<QPointer<QWidget>, QString>> steps;
        QMetaObject::Connection connection;
    };

    TestSupport::RealKeys keys;
};

// Return on a card's enable switch is the switch's: the card under it stays closed and the keyboard stays on the
// switch, for an AI card as for a traffic card. Space still switches it.
TEST_F(UsageKeyboardPlaceOnRealX, ReturnOnACardsEnableSwitchNeverOpensTheCard)
{
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string &key : {SourceID::ai(AIProvider::claude), SourceID::service(tokyo.id)}) {
        SCOPED_TRACE(key);
        const QString name = QStringLiteral("qz.usage.enabled.") + QString::fromStdString(key);
        auto *toggle = shown(name);
        ASSERT_NE(toggle, nullptr);
        tabTo(toggle);
        ASSERT_FALSE(HasFatalFailure());
        for (const char *pressed : {"Return", "KP_Enter"}) {
            SCOPED_TRACE(pressed);
            ASSERT_TRUE(keys.press(QString::fromLatin1(pressed)));
            pump();
            EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview) << "the card opened";
            EXPECT_FALSE(presentation.selectedSourceID().has_value());
            EXPECT_TRUE(focusReaches(name)) << "the keyboard is on " << focusText();
            if (page->route() != UsageStatisticsView::Route::overview) {
                presentation.clearSelection();
                ai->navigation().resetNavigation();
                pump();
                tabTo(shown(name));
            }
        }
    }
}

// 继续编辑 after Escape in the traffic editor brings the keyboard back into the field it was in, so the next keys
// go on where the person stopped and never into the card's name above.
TEST_F(UsageKeyboardPlaceOnRealX, ContinueEditingGivesTheKeyboardBackToTheFieldItWasIn)
{
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    clickOn(shown(QStringLiteral("qz.usage.source.") + QString::fromStdString(tokyo.id.text()).toUpper()));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] {
        pump();
        return shown(QStringLiteral("qz.usage.detail.edit")) != nullptr;
    })) << "the card opens its page";
    clickOn(shown(QStringLiteral("qz.usage.detail.edit")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] {
        pump();
        return page->dialogs()->isOpen(QStringLiteral("editor"));
    })) << "编辑 opens the editor";
    const auto editorView = [&] { return named<ProviderUsageEditorView>(QStringLiteral("qz.usage.editor")); };
    ASSERT_NE(editorView(), nullptr);
    const QString name = editorView()->nameField()->text();
    clickOn(editorView()->thresholdField());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] { return editorView()->thresholdField()->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("2000")}).has_value());
    ASSERT_TRUE(processUntil([&] { return editorView()->thresholdField()->text() == QStringLiteral("2000"); }));

    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    ASSERT_TRUE(focusReaches(QStringLiteral("qz.usage.discard.keep"))) << "the question has " << focusText();
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return !page->dialogs()->isOpen(QStringLiteral("discard"));
    }));
    ASSERT_NE(editorView(), nullptr) << "继续编辑 closed the editor";
    EXPECT_TRUE(processUntil([&] {
        pump();
        return editorView()->thresholdField()->hasFocus();
    })) << "the keyboard is on "
        << focusText();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("5")}).has_value());
    ASSERT_TRUE(keys.press(QStringLiteral("End")));
    pump();
    EXPECT_EQ(editorView()->nameField()->text(), name) << "the typing went into the card's name";
    EXPECT_EQ(editorView()->thresholdField()->text(), QStringLiteral("20005"));
}

// 刷新 pressed from the keyboard disables itself while the sources answer; once they have, the keyboard is on 刷新
// again, so the next Return refreshes once more instead of opening Token 活动 beside it.
TEST_F(UsageKeyboardPlaceOnRealX, AKeyboardRefreshLeavesTheKeyboardOnRefresh)
{
    // The 搬瓦工 source with its key, so that a refresh reaches the scripted client and waits there.
    ProviderUsageDocument document;
    ProviderUsageConfiguration stored = server;
    stored.credentialID = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-0000000000D7");
    sources.usageKeys.current[*stored.credentialID] = "kiwi-stored-key";
    document.sources = {stored};
    store(document);
    make();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sources.usage.holds = true;
    auto *refresh = named<WBButton>(QStringLiteral("qz.usage.refresh"));
    tabTo(refresh);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return !refresh->isEnabled();
    })) << "the refresh never started";
    const int calls = sources.usage.calls;
    sources.usage.holds = false;
    sources.usage.releaseHeld();
    ASSERT_TRUE(processUntil([&] {
        pump();
        return refresh->isEnabled();
    })) << "the refresh never ended";
    EXPECT_TRUE(focusReaches(QStringLiteral("qz.usage.refresh"))) << "the keyboard is on " << focusText();
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    pump();
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview) << "the second Return left the page";
    EXPECT_TRUE(processUntil([&] {
        pump();
        return sources.usage.calls > calls;
    })) << "the second Return did not refresh";
}

// A card opened by Return starts the keyboard on its page's back button, and Escape there brings it back to the
// card, for a traffic source, an API balance and an AI subscription, never to the window or the page's first button.
TEST_F(UsageKeyboardPlaceOnRealX, ACardsPageOpenedByReturnStartsOnItsBackAndEscapeReturnsToTheCard)
{
    realAIPage = true;
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        const char *name;
        QString card;
        UsageStatisticsView::Route route;
        /// The back button's name on the card's page.
        QString back;
    };
    const Case cases[] = {
        {"traffic", QStringLiteral("qz.usage.source.") + QString::fromStdString(tokyo.id.text()).toUpper(),
         UsageStatisticsView::Route::trafficDetail, QStringLiteral("qz.usage.detail.back")},
        {"API balance", QStringLiteral("qz.usage.api.") + QString::fromStdString(balance.id().text()).toUpper(),
         UsageStatisticsView::Route::apiDetail, QStringLiteral("qz.usage.api.back")},
        {"AI", QStringLiteral("qz.ai.provider.claude"), UsageStatisticsView::Route::aiPage, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        tabTo(shown(row.card));
        ASSERT_FALSE(HasFatalFailure());
        auto opening = std::make_unique<FocusTrail>();
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(processUntil([&] {
            pump();
            return page->route() == row.route;
        })) << "Return did not open the card";
        if (row.back.isEmpty()) {
            EXPECT_TRUE(processUntil([&] {
                pump();
                QWidget *focused = QApplication::focusWidget();
                // In the provider's section, made anew for it.
                QWidget *section = aiPage->findChild<QWidget *>(QStringLiteral("qz.page.ai.claude.section"));
                return focused != nullptr && section != nullptr && section->isAncestorOf(focused) &&
                       focused->isVisible();
            })) << "the keyboard is on "
                << focusText();
        } else {
            EXPECT_TRUE(focusReaches(row.back)) << "the keyboard is on " << focusText();
        }
        // Straight there: never for a moment on a control of the section that was shown before (the AI page's old
        // 刷新), nor elsewhere in the window.
        EXPECT_EQ(opening->strays(page).join(QStringLiteral(", ")).toStdString(), "")
            << "on the way to the card's page the keyboard stood on these";
        opening.reset();
        FocusTrail closing;
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] {
            pump();
            return page->route() == UsageStatisticsView::Route::overview;
        })) << "Escape did not go back";
        EXPECT_TRUE(focusReaches(row.card)) << "the keyboard is on " << focusText();
        EXPECT_EQ(closing.strays(page).join(QStringLiteral(", ")).toStdString(), "")
            << "on the way back the keyboard stood on these";
        QStringList beforeTheCard;
        for (const auto &[widget, description] : closing.steps)
            if (widget != shown(row.card))
                beforeTheCard << description;
        EXPECT_EQ(beforeTheCard.join(QStringLiteral(", ")).toStdString(), "")
            << "on the way back the keyboard stood elsewhere before the card";
    }
}

// The daily chart on an AI card's page: a focused day column is picked by Return and the keypad's Enter as by Space.
TEST_F(UsageKeyboardPlaceOnRealX, ADayColumnOfTheDailyChartIsPickedByReturnEnterAndSpace)
{
    realAIPage = true;
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    clickOn(shown(QStringLiteral("qz.ai.provider.claude")));
    ASSERT_FALSE(HasFatalFailure());
    AIDailyQuotaChart *chart = nullptr;
    ASSERT_TRUE(processUntil([&] {
        pump();
        chart = aiPage->findChild<AIDailyQuotaChart *>();
        return chart != nullptr && chart->isVisible() && chart->findChildren<AIChartDayButton *>().size() > 3;
    })) << "the card's page shows no chart";
    const QList<AIChartDayButton *> days = chart->findChildren<AIChartDayButton *>();
    struct Case
    {
        const char *key;
        AIChartDayButton *day;
    };
    for (const Case &row : {Case{"Return", days.at(1)}, Case{"KP_Enter", days.at(2)}, Case{"space", days.at(3)}}) {
        SCOPED_TRACE(row.key);
        tabTo(row.day);
        ASSERT_FALSE(HasFatalFailure());
        const auto before = chart->selectedDate();
        ASSERT_TRUE(keys.press(QString::fromLatin1(row.key)));
        EXPECT_TRUE(processUntil([&] {
            pump();
            return chart->selectedDate() != before && chart->selectedDate().has_value();
        })) << "the day was not picked";
        EXPECT_TRUE(row.day->hasFocus()) << "the keyboard is on " << focusText();
    }
}

// The privacy help opened from the AI sources page starts on 知道了, so Return closes it and gives the keyboard back
// to 来源与隐私说明 instead of opening the browser at the help's link.
TEST_F(UsageKeyboardPlaceOnRealX, TheHelpOpensOnItsDoneButtonSoReturnClosesIt)
{
    realAIPage = true;
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    clickOn(shown(QStringLiteral("qz.ai.provider.claude")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] {
        pump();
        return shown(QStringLiteral("qz.ai.detail.manageSources")) != nullptr;
    })) << "the card's page shows no 管理来源";
    tabTo(shown(QStringLiteral("qz.ai.detail.manageSources")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return shown(QStringLiteral("qz.ai.sources.help")) != nullptr;
    })) << "管理来源 did not open the sources";
    tabTo(shown(QStringLiteral("qz.ai.sources.help")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return ai->dialogs().dialog().has_value();
    })) << "the help did not open";
    EXPECT_TRUE(processUntil([&] {
        pump();
        QWidget *focused = QApplication::focusWidget();
        const auto *button = qobject_cast<QAbstractButton *>(focused);
        return button != nullptr && button->isVisible() && button->text() == QStringLiteral("知道了");
    })) << "the help opened with the keyboard on "
        << focusText();
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    EXPECT_TRUE(processUntil([&] {
        pump();
        return !ai->dialogs().dialog().has_value();
    })) << "Return did not close the help";
    EXPECT_TRUE(opener.opened.empty()) << "Return opened the browser";
    EXPECT_TRUE(focusReaches(QStringLiteral("qz.ai.sources.help"))) << "the keyboard is on " << focusText();
}

// In the AI alert dialog too, 继续编辑 after Escape gives the keyboard back to the control the edit was made on (the
// switch flipped, the second field typed in), never to the dialog's first field or its last focused button.
TEST_F(UsageKeyboardPlaceOnRealX, ContinueEditingInTheAlertDialogReturnsToTheEditedControl)
{
    realAIPage = true;
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    clickOn(shown(QStringLiteral("qz.ai.provider.claude")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(processUntil([&] {
        pump();
        return shown(QStringLiteral("qz.ai.alert")) != nullptr;
    })) << "the card's page shows no 提醒设置";
    tabTo(shown(QStringLiteral("qz.ai.alert")));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        pump();
        return shown(QStringLiteral("qz.ai.alert.critical")) != nullptr;
    })) << "提醒设置 opened no dialog";
    struct Case
    {
        const char *control;
        const char *keys;
    };
    for (const Case &row : {Case{"qz.ai.alert.enabled", "space"}, Case{"qz.ai.alert.critical", "8"}}) {
        SCOPED_TRACE(row.control);
        const QString name = QString::fromLatin1(row.control);
        tabTo(shown(name));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(keys.press(QString::fromLatin1(row.keys)));
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(focusReaches(QStringLiteral("qz.ai.discard.keep"))) << "the question has " << focusText();
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(focusReaches(name)) << "the keyboard is on " << focusText();
    }
}

// 继续编辑 in 管理分类 gives the keyboard back to the field the person was typing in, a category's name further down
// or the new category's name, never to the first row's name where the next keys would rename 订阅.
TEST_F(UsageKeyboardPlaceOnRealX, ContinueEditingInTheCategoryEditorReturnsToTheFieldItWasIn)
{
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    const auto nameFields = [&] {
        QList<QWidget *> fields;
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (widget->isVisible() && widget->objectName().startsWith(QStringLiteral("qz.usage.category.name.")))
                fields.append(widget);
        return fields;
    };
    struct Case
    {
        const char *name;
        bool lastRow;
        const char *typed;
    };
    for (const Case &row : {Case{"the last category's name", true, "X"}, Case{"the new category", false, "Test"}}) {
        SCOPED_TRACE(row.name);
        clickOn(shown(QStringLiteral("qz.usage.categories")));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(processUntil([&] {
            pump();
            return shown(QStringLiteral("qz.usage.category.new-name")) != nullptr;
        })) << "管理分类 opens no editor";
        ASSERT_GE(nameFields().size(), 2) << "the editor needs two rows for this test to mean much";
        QWidget *field = row.lastRow ? nameFields().last() : shown(QStringLiteral("qz.usage.category.new-name"));
        const QString name = field->objectName();
        clickOn(field);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(focusReaches(name)) << "the keyboard is on " << focusText();
        ASSERT_TRUE(keys.press(QStringLiteral("End")));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QString::fromLatin1(row.typed)}).has_value());
        pump();
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(focusReaches(QStringLiteral("qz.usage.discard.keep"))) << "the question has " << focusText();
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(focusReaches(name)) << "the keyboard is on " << focusText();
        // Put the edit away for the next case.
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(focusReaches(QStringLiteral("qz.usage.discard.keep"))) << "the question has " << focusText();
        clickOn(shown(QStringLiteral("qz.usage.discard.confirm")));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(processUntil([&] {
            pump();
            return shown(QStringLiteral("qz.usage.category.new-name")) == nullptr;
        })) << "放弃修改 left the editor open";
    }
}

} // namespace
} // namespace UsageStatisticsViewTestCases
