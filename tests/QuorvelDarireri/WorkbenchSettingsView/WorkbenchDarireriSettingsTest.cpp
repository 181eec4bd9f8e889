/*
 * Drives a launcher settings section through the Section fixture, which bundles the widgets with a
 * controller, a model, a host widget and a list of the toasts shown. A test that needs special
 * starting data passes a lambda that works on the controller, and the section is then read as it
 * stands after construction. From there the tests click controls or set model state, run the event
 * loop where a reaction may arrive later, and compare what the widgets show with the stored
 * settings, the error line and the toasts. Every test builds its own Section, but steps within one
 * test build on each other.
 */
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriMoreButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriRescanButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>

namespace QuorvelDarireri {
namespace WorkbenchDarireriSettingsTestCases {

using WorkbenchDarireriSectionFixture::Section;
using namespace ZazovoruVoda;

TEST(WorkbenchDarireriSettingsTest, TheCardsComeInOrderAndTheRecoveryCardOnlyWithAStorageProblem)
{
    // Without a storage problem there is no recovery card object at all, so callers have to expect
    // a null pointer rather than a hidden card.
    Section plain;
    EXPECT_EQ(plain.section->recoveryCard(), nullptr);
    EXPECT_EQ(plain.section->objectName(), QStringLiteral("qz.settings.darireri"));

    const std::string problem = "配置读取失败，原文件已保留。文件已损坏";
    // The same string is expected again as the subtitle of the card's row, so the reason has to
    // reach the person unshortened.
    Section damaged([&](DarireriController &controller) { controller.state().setStorageProblem(problem); });
    WBCard *recovery = damaged.section->recoveryCard();
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(recovery->title(), QStringLiteral("配置恢复"));
    // Only direct children count, so a card nested inside another could not make up the number.
    const auto cards = damaged.section->findChildren<WBCard *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(cards.size(), 4);
    // A smaller y is higher up: the recovery card has to stand above the main card.
    EXPECT_LT(recovery->y(), damaged.section->findChild<WBCard *>(QStringLiteral("qz.settings.darireri.main"))->y());
    auto *row = recovery->findChild<WBSettingRow *>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(), QString::fromStdString(problem));
}

TEST(WorkbenchDarireriSettingsTest, RestoringFromTheRecoveryCardClearsItAndSaysSoOrKeepsItWithTheReason)
{
    // Two commits leave a previous copy to restore from.
    Section restorable([](DarireriController &controller) {
        // A configuration is changed by copying the current one, editing the copy and committing
        // it. The flag goes to true and then back to false, so the two commits differ from each
        // other.
        DarireriConfiguration next = controller.configuration();
        next.settings.hideUnboundKeys = true;
        ASSERT_TRUE(controller.commitConfiguration(next, false));
        next.settings.hideUnboundKeys = false;
        ASSERT_TRUE(controller.commitConfiguration(next, false));
        controller.state().setStorageProblem("配置读取失败，原文件已保留。");
    });
    ASSERT_NE(restorable.section->recoveryCard(), nullptr);
    restorable.section->recoveryCard()->findChild<WBButton *>(QStringLiteral("qz.settings.darireri.restore"))->click();
    // Whatever the click leaves queued is handled here, before the card is looked up again. The
    // lookup has to go through the section, because a successful restore takes the card away.
    QCoreApplication::processEvents();
    EXPECT_EQ(restorable.section->recoveryCard(), nullptr);
    ASSERT_EQ(restorable.toasts.size(), 1u);
    EXPECT_EQ(restorable.toasts[0].message, QStringLiteral("已恢复上一次有效配置"));

    // Without a previous copy the card stays and the reason shows under "绑定与搜索".
    Section unrecoverable([](DarireriController &controller) {
        // The previous copy lives beside the configuration file under the same name plus
        // ".previous". The remove call returns false when no such file exists, so this setup works
        // whether or not one was written.
        std::filesystem::remove(controller.store().url().string() + ".previous");
        controller.state().setStorageProblem("配置读取失败，原文件已保留。");
    });
    unrecoverable.section->recoveryCard()
        ->findChild<WBButton *>(QStringLiteral("qz.settings.darireri.restore"))
        ->click();
    QCoreApplication::processEvents();
    EXPECT_NE(unrecoverable.section->recoveryCard(), nullptr);
    // isVisibleTo asks whether the line would show if the host were shown, so a line hidden inside
    // the section is told apart from a host that is not on screen.
    EXPECT_TRUE(unrecoverable.section->errorLine()->isVisibleTo(unrecoverable.host.get()));
    EXPECT_FALSE(unrecoverable.section->errorLine()->text().isEmpty());
    EXPECT_TRUE(unrecoverable.toasts.empty());
}

// One way for a switch to be refused: the state that causes it, the switch to click and the
// message expected.
struct RefusalCase
{
    const char *name;
    // Run on the controller while the Section is set up, before the switch is clicked.
    std::function<void(DarireriController &)> prepare;
    // Both texts are UTF-8 bytes and go through QString::fromUtf8 before they are used for lookup
    // or comparison.
    const char *switchTitle;
    const char *message;
};

TEST(WorkbenchDarireriSettingsTest, ARefusedSwitchShowsTheReasonAndSnapsBackUntilTheBindingManagerOpens)
{
    // Both cases click the same switch but break different rules. In the first the application
    // panel is already off, so switching the action panel off would leave none. In the second an
    // open binding draft is what stands in the way, which is why the messages differ.
    const RefusalCase cases[] = {
        {"last panel switched off",
         [](DarireriController &controller) {
             DarireriConfiguration next = controller.configuration();
             next.settings.applicationsEnabled = false;
             ASSERT_TRUE(controller.commitConfiguration(next, false));
         },
         "按键面板", "请至少保留动作面板或应用面板中的一个。"},
        {"action panel off while the launcher edits its bindings",
         [](DarireriController &controller) {
             controller.state().setDraft(BindingEditor(controller.configuration().bindings));
         },
         "按键面板", "请先完成或取消绑定编辑，再关闭动作面板。"},
    };
    for (const RefusalCase &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        Section s(refusal.prepare);
        s.section->setMoreOpen(true);
        WBSettingSwitch *control = s.section->settingSwitch(QString::fromUtf8(refusal.switchTitle));
        ASSERT_NE(control, nullptr);
        // The switch has to start on, since the refusals are about switching off; from off, the
        // click would ask for the opposite change.
        ASSERT_TRUE(control->isOn());
        control->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(control->isOn()) << "the stored value shows again";
        // The widget and the stored value are checked separately: a switch that snapped back over
        // a changed setting would pass the check above but fail here.
        EXPECT_TRUE(s.stored().actionsEnabled);
        EXPECT_EQ(s.section->errorLine()->text(), QString::fromUtf8(refusal.message));
        EXPECT_TRUE(s.section->errorLine()->isVisibleTo(s.host.get()));
        // Said at once, while the focus stays on the switch that snapped back.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(s.section->errorLine());
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), QString::fromUtf8(refusal.message));

        // Opening the binding manager has to clear the error in the model as well as hide its
        // line.
        s.section->bindingsButton()->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(s.section->errorLine()->isVisibleTo(s.host.get()));
        EXPECT_FALSE(s.model().error().has_value());
    }
}

TEST(WorkbenchDarireriSettingsTest, ARemovalToastOffersUndoOnlyWhileTheControllerHoldsItsRecord)
{
    Section s;
    s.bind("A", "alpha");
    // Saving no binding for a key removes the one it has, here the binding of A made on the line
    // above.
    ASSERT_TRUE(s.model().saveBinding(std::nullopt, "A", false));
    QCoreApplication::processEvents();
    ASSERT_EQ(s.toasts.size(), 1u);
    EXPECT_EQ(s.toasts[0].message, QStringLiteral("已移除 A 的绑定"));
    ASSERT_EQ(s.toasts[0].actionTitle, std::optional<QString>(QStringLiteral("撤销")));
    EXPECT_FALSE(s.model().status().has_value()) << "the one-shot status is cleared once shown";

    // Calls the toast's own action, as pressing its button would, so the undo runs through what
    // the toast was given.
    s.toasts[0].action();
    QCoreApplication::processEvents();
    // Fatal on purpose: at() below throws when the key is missing.
    ASSERT_TRUE(s.controller->configuration().bindings.count("A"));
    EXPECT_EQ(s.controller->configuration().bindings.at("A").target.name, "alpha");
    ASSERT_EQ(s.toasts.size(), 2u);
    EXPECT_EQ(s.toasts[1].message, QStringLiteral("已撤销移除"));
    EXPECT_FALSE(s.toasts[1].actionTitle.has_value());

    // A removal message without a record to undo gets no action.
    s.controller->state().setLastRemoved(std::nullopt);
    // The text has the same form as a real removal message, so only the missing record can account
    // for the toast having neither an action title nor a callable.
    s.model().setStatus("已移除 Q 的绑定");
    QCoreApplication::processEvents();
    ASSERT_EQ(s.toasts.size(), 3u);
    EXPECT_FALSE(s.toasts[2].actionTitle.has_value());
    EXPECT_FALSE(s.toasts[2].action);
}

// No events are processed here, so both toasts must exist once the setStatus calls have returned.
// Dropping a repeated equal status would give one toast, and a toast for the cleared status would
// give three.
TEST(WorkbenchDarireriSettingsTest, TheSameStatusTwiceMakesTwoToastsAndClearingItMakesNone)
{
    Section s;
    s.model().setStatus("扫描范围已更新");
    s.model().setStatus("扫描范围已更新");
    s.model().setStatus(std::nullopt);
    ASSERT_EQ(s.toasts.size(), 2u);
    EXPECT_EQ(s.toasts[0].message, QStringLiteral("扫描范围已更新"));
    EXPECT_EQ(s.toasts[1].message, QStringLiteral("扫描范围已更新"));
}

TEST(WorkbenchDarireriSettingsTest, TheRescanButtonIsDisabledAndSaysSoWhileTheRescanRuns)
{
    Section s;
    // This single desktop entry is the one application that the closing message counts.
    s.folder.write("applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true\n");
    WorkbenchDarireriRescanButton *button = s.section->rescanButton();
    EXPECT_EQ(button->text(), QStringLiteral("重新扫描应用"));
    EXPECT_TRUE(button->isEnabled());
    const QSize idle = button->sizeHint();

    QSignalSpy finished(s.controller.get(), &DarireriController::applicationScanFinished);
    button->click();
    // The busy state is read straight after the click, before the wait below runs the event loop
    // and lets the scan's end come through.
    ASSERT_TRUE(s.model().rescanningApplications());
    EXPECT_TRUE(button->busy());
    EXPECT_EQ(button->text(), QStringLiteral("正在扫描"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_GT(button->sizeHint().width(), 0);
    EXPECT_NE(button->sizeHint(), idle) << "room for the progress indicator";

    QSignalSpy rescanning(&s.model(), &WorkbenchDarireriSettingsModel::rescanningApplicationsChanged);
    // Returns true once the signal is emitted during the wait and false after 30 seconds. The
    // start of the scan already lies behind, so the change awaited is its end.
    ASSERT_TRUE(rescanning.wait(30000));
    EXPECT_FALSE(button->busy());
    EXPECT_EQ(button->text(), QStringLiteral("重新扫描应用"));
    EXPECT_TRUE(button->isEnabled());
    // Guards back(), which must not be called on an empty vector.
    ASSERT_FALSE(s.toasts.empty());
    EXPECT_EQ(s.toasts.back().message, QStringLiteral("已重新扫描应用列表，共 1 个应用。"));
}

TEST(WorkbenchDarireriSettingsTest, TheSelectsAndSwitchesWriteTheirFieldsThroughTheControllersCommit)
{
    Section s;
    s.section->setMoreOpen(true);
    // Any index other than 0 would do: it makes the reset expected after the layout change
    // visible.
    s.controller->state().setVerticalSelectedIndex(5);

    ASSERT_TRUE(Section::choose(s.section->defaultViewSelect(), QStringLiteral("应用")));
    EXPECT_EQ(s.stored().defaultView, DarireriDefaultView::applications);

    WBSettingSwitch *quick = s.section->settingSwitch(QStringLiteral("数字快速启动"));
    ASSERT_TRUE(quick->isOn());
    quick->click();
    QCoreApplication::processEvents();
    // Switching the quick launch off is stored as the text input mode, not as a flag of its own.
    EXPECT_EQ(s.stored().defaultSearchInputMode, SearchInputMode::text);
    EXPECT_FALSE(quick->isOn());

    const struct
    {
        const char *title;
        // A pointer to member lets one loop read a different setting for each switch title.
        bool DarireriSettings::*field;
    } flags[] = {{"隐藏未绑定按键", &DarireriSettings::hideUnboundKeys},
                 {"滚动切换", &DarireriSettings::scrollSwitchesViews},
                 {"启动后收起", &DarireriSettings::hideOnLaunch},
                 {"应用面板", &DarireriSettings::applicationsEnabled}};
    for (const auto &flag : flags) {
        SCOPED_TRACE(flag.title);
        // Taking the value before the click keeps the loop independent of the defaults: a flag
        // that was false must become true, and the reverse. The flags stay flipped for the steps
        // that follow.
        const bool before = s.stored().*flag.field;
        s.section->settingSwitch(QString::fromUtf8(flag.title))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(s.stored().*flag.field, !before);
        EXPECT_EQ(s.section->settingSwitch(QString::fromUtf8(flag.title))->isOn(), !before);
    }

    ASSERT_TRUE(Section::choose(s.section->resultLayoutSelect(), QStringLiteral("纵向滚动")));
    EXPECT_EQ(s.stored().resultLayout, ResultLayout::list);
    EXPECT_EQ(s.controller->state().verticalSelectedIndex(), 0)
        << "the launcher forgets its selection for the new layout";

    ASSERT_TRUE(Section::choose(s.section->prefixSelect(), QStringLiteral("Ctrl Alt + 键位")));
    ASSERT_TRUE(s.stored().directLaunchPrefix.has_value());
    // The first two flags stand for Ctrl and Alt. The outer parentheses keep the macro from
    // splitting its arguments at the commas inside the braces.
    EXPECT_EQ(*s.stored().directLaunchPrefix, (KeyShortcutPrefix{true, true, false, false}));
    ASSERT_TRUE(Section::choose(s.section->prefixSelect(), QStringLiteral("关闭")));
    // Switched off is stored as an empty optional, not as a prefix with all its flags false.
    EXPECT_FALSE(s.stored().directLaunchPrefix.has_value());

    const std::optional<DarireriConfiguration> reread = s.reread();
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->settings, s.stored()) << "every change reached the configuration file";
}

TEST(WorkbenchDarireriSettingsTest, AnOlderCardLayoutIsOfferedUntilAnotherIsChosen)
{
    // The full display mode is not among the three regular options; storing it beforehand is what
    // makes the select add it as a fourth, at the end.
    Section s([](DarireriController &controller) {
        DarireriConfiguration next = controller.configuration();
        next.settings.display = DisplayMode::full;
        ASSERT_TRUE(controller.commitConfiguration(next, false));
    });
    WBSelect *display = s.section->displaySelect();
    ASSERT_EQ(display->options().size(), 4);
    EXPECT_EQ(display->options().last().title, QStringLiteral("图标、按键与名称"));
    EXPECT_EQ(display->selection().toInt(), int(DisplayMode::full));

    ASSERT_TRUE(Section::choose(display, QStringLiteral("列表")));
    EXPECT_EQ(s.stored().display, DisplayMode::list);
    // Once list is stored the extra option is gone, so the person cannot go back to the older
    // layout from here.
    EXPECT_EQ(display->options().size(), 3);
}

TEST(WorkbenchDarireriSettingsTest, TheDisclosureStartsClosedAndTogglesItsRowsAndValue)
{
    Section s;
    WorkbenchDarireriMoreButton *more = s.section->moreButton();
    EXPECT_FALSE(s.section->moreOpen());
    EXPECT_FALSE(s.section->moreContent()->isVisibleTo(s.host.get()));
    // Open or closed is the button's value and its expanded state, not its description.
    const auto reads = [more](bool open) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(more);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Value), open ? QStringLiteral("已展开") : QStringLiteral("已折叠"));
        // The accessible state flags are bit-fields, so the cast gives the comparison two bools.
        // Expandable must hold both open and closed; only expanded changes.
        EXPECT_EQ(bool(read->state().expanded), open);
        EXPECT_TRUE(read->state().expandable);
        EXPECT_TRUE(read->text(QAccessible::Description).isEmpty());
    };
    reads(false);
    more->click();
    EXPECT_TRUE(s.section->moreContent()->isVisibleTo(s.host.get()));
    reads(true);
    more->click();
    EXPECT_FALSE(s.section->moreContent()->isVisibleTo(s.host.get()));
    reads(false);
}

TEST(WorkbenchDarireriSettingsTest, ManageBindingsPresentsTheManagerAndItsCloseRequestCloses)
{
    Section s;
    WorkbenchModalCoordinator coordinator;
    // Has to be set on the host before the click, so that the manager is presented through this
    // coordinator and can be inspected.
    WorkbenchModalEnvironment::setCoordinator(s.host.get(), &coordinator);
    s.section->bindingsButton()->click();
    EXPECT_TRUE(s.section->bindingsOpen());
    const auto topmost = coordinator.topmostPresentation();
    ASSERT_TRUE(topmost.has_value());
    EXPECT_EQ(topmost->width, WorkbenchModalCoordinator::kDefaultWidth);
    // Dismissal is a request that the section has to answer: its own open flag and the
    // coordinator's presentation must both be gone afterwards.
    coordinator.requestDismissTopmost();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.section->bindingsOpen());
    EXPECT_FALSE(coordinator.isPresenting());
}

TEST(WorkbenchDarireriSettingsTest, ComingOnScreenReloadsValuesChangedElsewhere)
{
    Section s;
    // Hiding first makes the later show() a real change of visibility; on a widget already shown
    // it would do nothing, and the reload would have no trigger.
    s.host->hide();
    DarireriConfiguration next = s.controller->configuration();
    next.settings.defaultView = DarireriDefaultView::applications;
    // Set without the notification, as a change the page has not heard about.
    s.controller->setConfiguration(next);
    s.host->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.section->defaultViewSelect()->selection().toInt(), int(DarireriDefaultView::applications));
}

} // namespace WorkbenchDarireriSettingsTestCases
} // namespace QuorvelDarireri
