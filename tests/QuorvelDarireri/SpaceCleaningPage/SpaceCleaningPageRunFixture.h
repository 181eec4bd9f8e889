#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRunFixture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <memory>

namespace QuorvelDarireri::SpaceCleaningTesting {

/// The cleaning module's page as the route's registration builds it, over a real scan of the run fixture's
/// temporary home and its real freedesktop Trash, driven through the controls' identifiers as a person would.
class SpaceCleaningPageRunFixture : public SpaceCleaningRunFixture
{
protected:
    /// Given to the module when set before `mountPage`.
    FileManagerRevealing *revealer = nullptr;
    /// The folder dialog's stand-in, given to the module when set before `mountPage`.
    decltype(SpaceCleaningServices::chooseFolders) chooseFolders;
    std::unique_ptr<SpaceCleaningModule> module;
    std::unique_ptr<QWidget> host;
    SpaceCleaningModuleView *view = nullptr;

    void TearDown() override
    {
        host.reset();
        view = nullptr;
        module.reset();
        SpaceCleaningRunFixture::TearDown();
    }

    SpaceCleaningModel &cleaning() { return module->model(); }

    /// The module page in a shown host with the scene's insets, the history opened and closed as the shell does.
    SpaceCleaningModuleView &mountPage()
    {
        SpaceCleaningServices made = services();
        made.revealer = revealer;
        if (chooseFolders)
            made.chooseFolders = chooseFolders;
        module = std::make_unique<SpaceCleaningModule>(storage, home, std::move(made));
        settle();
        SpaceCleaningModel *model = &module->model();
        SpaceCleaningPageActions actions;
        actions.openHistory = [model] { model->history().openHistory(); };
        actions.closeHistory = [model] { model->history().closeHistory(); };
        actions.historySearch = &module->historySearch();
        host = std::make_unique<QWidget>();
        host->resize(1200, 820);
        WorkbenchEnvironmentValues values;
        values.page.insets = QMarginsF(24, 24, 24, 24);
        WorkbenchEnvironment::apply(host.get(), values);
        view = new SpaceCleaningModuleView(*model, std::move(actions), host.get());
        view->setGeometry(host->rect());
        host->show();
        settlePage();
        return *view;
    }

    /// Runs the model's workers and lets the page answer what they published.
    void settlePage()
    {
        settle();
        view->synchronize();
        QApplication::processEvents();
    }

    /// The shown control with this identifier (hidden spare rows share none with it).
    QWidget *shown(const QString &identifier) const
    {
        for (QWidget *widget : host->findChildren<QWidget *>(identifier))
            if (widget->isVisibleTo(host.get()))
                return widget;
        return nullptr;
    }

    /// Waits until the control is shown: the history's rows come from the module's search, which builds on its
    /// own worker.
    QWidget *waitShown(const QString &identifier)
    {
        CheckWait::until(
            [&] {
                settlePage();
                return shown(identifier) != nullptr;
            },
            std::chrono::seconds(10));
        return shown(identifier);
    }

    /// Presses the shown control with this identifier, then lets the model and the page answer.
    void press(const QString &identifier)
    {
        QWidget *control = shown(identifier);
        ASSERT_NE(control, nullptr) << identifier.toStdString() << " is not shown";
        ASSERT_TRUE(control->isEnabled()) << identifier.toStdString() << " is disabled";
        ASSERT_TRUE(CheckProbe::press(control)) << identifier.toStdString();
        settlePage();
    }

    /// Scans the temporary home from the page, selects every reviewable row and moves them to the Trash with the
    /// cleanup button (a move that can be undone needs no confirmation), then opens the history from the
    /// completion page.
    void cleanReviewableThroughThePage(std::size_t expectedRows)
    {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
        ASSERT_EQ(cleaning().screen(), CleaningScreen::results) << cleaning().message().value_or("");
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-tab-reviewable")));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-select-visible")));
        ASSERT_EQ(cleaning().results().selectedCount(), int(expectedRows));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-cleanup")));
        ASSERT_EQ(cleaning().screen(), CleaningScreen::completed) << cleaning().message().value_or("");
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-completed-history")));
        ASSERT_EQ(cleaning().screen(), CleaningScreen::history);
        ASSERT_EQ(cleaning().history().batches().size(), 1u);
    }

    static QString historyIdentifier(const char *prefix, const ZazovoruVoda::Uuid &id)
    {
        return QString::fromLatin1(prefix) + QString::fromStdString(id.text());
    }
};

} // namespace QuorvelDarireri::SpaceCleaningTesting
