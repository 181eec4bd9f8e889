#pragma once

// The cleaning page in the workbench window on a real X server (Xvfb with openbox, a session of the test's own),
// reached as a person reaches it: a click on the navigation's 空间清理, then clicks and keys through XTest over a
// real temporary home whose scans run on the run fixture's stepped workers.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRunFixture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace QuorvelDarireri::SpaceCleaningTesting {

class SpaceCleaningWindowRunFixture : public SpaceCleaningRunFixture
{
protected:
    /// The folder dialog's stand-in, given to the module when set before `SetUp` runs (in a derived `SetUp`).
    decltype(SpaceCleaningServices::chooseFolders) chooseFolders;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        SpaceCleaningRunFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        owner = std::make_shared<FakeWorkbenchLauncherOwner>(folder.path().toStdString());
        SpaceCleaningServices made = services();
        if (chooseFolders)
            made.chooseFolders = chooseFolders;
        cleaning = std::make_shared<SpaceCleaningModule>(storage, home, std::move(made));
        settle();
        auto model = std::make_unique<WorkbenchAppModel>(owner.get(),
                                                         WorkbenchModuleList{spaceCleaningPageRegistration(cleaning)},
                                                         false, WorkbenchAppModelEnvironment{});
        ASSERT_TRUE(activation.isAvailable());
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &activation;
        // openbox composites nothing: the window shows and hides without a fade.
        environment.windowFacts = &withoutCompositor;
        controller =
            std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(environment), false);
        controller->show(std::nullopt, std::nullopt);
        const auto windowId = quint64(controller->window()->winId());
        ASSERT_TRUE(TestSupport::processUntil([&] {
            return TestSupport::xdotoolWindow(QStringLiteral("getwindowfocus")) == windowId;
        })) << "the window takes the keyboard focus";
    }

    void TearDown() override
    {
        controller.reset();
        cleaning.reset();
        SpaceCleaningRunFixture::TearDown();
    }

    SpaceCleaningModel &model() const { return cleaning->model(); }
    QWidget *root() const { return controller->rootView(); }

    /// Runs the module's workers and lets the window draw what they published.
    void settleWindow()
    {
        settle();
        QApplication::processEvents();
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(controller->window()->windowHandle()));
    }

    /// The shown control named `identifier` (its object name) or, failing that, spoken as `identifier`.
    QWidget *shown(const QString &identifier) const
    {
        for (QWidget *widget : root()->findChildren<QWidget *>())
            if ((widget->objectName() == identifier || widget->accessibleName() == identifier) &&
                widget->isVisibleTo(root()))
                return widget;
        return nullptr;
    }

    /// Clicks the middle of `widget` with the X server's pointer, then lets the page answer.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_NO_FATAL_FAILURE(settleWindow());
        ASSERT_TRUE(
            TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), controller->window()->windowHandle()));
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    void click(const char *identifier)
    {
        QWidget *widget = shown(QString::fromUtf8(identifier));
        ASSERT_NE(widget, nullptr) << identifier << " is not shown";
        ASSERT_NO_FATAL_FAILURE(click(widget));
    }

    /// The start page of the cleaning module, opened by a click on its navigation pill.
    void openTheCleaningPage()
    {
        WorkbenchFluidNavigationPill *pill = nullptr;
        for (auto *candidate : root()->findChildren<WorkbenchFluidNavigationPill *>())
            if (candidate->route() == ZazovoruVoda::WorkbenchRoute::cleaning && candidate->isVisible())
                pill = candidate;
        ASSERT_NE(pill, nullptr);
        ASSERT_NO_FATAL_FAILURE(click(pill));
        ASSERT_TRUE(TestSupport::processUntil([&] { return shown(QStringLiteral("space-cleaning-start")) != nullptr; }))
            << "the start page never showed";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    /// Presses `keys` through the X server and lets the page answer.
    void key(const char *keys)
    {
        ASSERT_TRUE(releases.press(QString::fromLatin1(keys))) << keys << " never arrived";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    static QString focusName()
    {
        QWidget *focused = QApplication::focusWidget();
        if (focused == nullptr)
            return QStringLiteral("nothing");
        return focused->objectName().isEmpty() ? focused->accessibleName() : focused->objectName();
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeWorkbenchLauncherOwner> owner;
    std::shared_ptr<SpaceCleaningModule> cleaning;
    XcbWindowActivation activation;
    std::unique_ptr<WorkbenchWindowController> controller;
    TestSupport::RealKeys releases;
};

} // namespace QuorvelDarireri::SpaceCleaningTesting
