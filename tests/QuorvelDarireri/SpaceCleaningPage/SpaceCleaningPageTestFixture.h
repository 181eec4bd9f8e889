#pragma once

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fakes/FakeDiskCapacity.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri::SpaceCleaningTesting {

/// What the cleaning pages' tests share: a temporary home with a fake Trash operator, a real cleaning model on two
/// stepped workers (the pages' fixture puts it into its states), a host for the module page, and the pictures in a
/// light and a dark look at 2x under renders/space-cleaning.
class SpaceCleaningPageTestFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        view.reset();
        host.reset();
        model.reset();
        work.runUntilIdle();
        projection.runUntilIdle();
    }

    /// The model's services: the fake Trash, the stepped workers, no disk figures and a clock at 2026-01-01 08:00
    /// UTC. A test changes what it needs before `makeModel`.
    SpaceCleaningServices fakeServices()
    {
        std::filesystem::create_directories(folder / "home");
        std::filesystem::create_directories(folder / "data");
        mover = std::make_unique<ZazovoruVoda::FakeSpaceCleaningFileOperator>(folder / "home", folder / "trash");
        SpaceCleaningServices services;
        services.mover = mover.get();
        services.workExecutor = &work;
        services.projectionExecutor = &projection;
        services.diskCapacity = &disk;
        static const ZazovoruVoda::FakeWallClock fixedClock{ZazovoruVoda::Date::fromUnixSeconds(1767254400)};
        services.clock = &fixedClock;
        return services;
    }

    void makeModel(SpaceCleaningServices services)
    {
        model = std::make_unique<SpaceCleaningModel>(folder / "data", folder / "home", std::move(services));
        projection.runUntilIdle();
    }

    /// The environment of a page area of the scene: its insets and a look.
    static WorkbenchEnvironmentValues pageEnvironment(bool light = true)
    {
        WorkbenchEnvironmentValues values;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        values.page.insets = QMarginsF(24, 24, 24, 24);
        return values;
    }

    /// The module page filling a new shown host of `size`: the page area, with `values`' insets and look, on Shanghai
    /// time. `prepare` gives the host what the page finds around it (a dialog layer's coordinator) before the page is
    /// made.
    SpaceCleaningModuleView &mountPage(QSize size, SpaceCleaningPageActions actions = {},
                                       const WorkbenchEnvironmentValues &values = pageEnvironment(),
                                       const std::function<void(QWidget &)> &prepare = {})
    {
        view.reset();
        host = std::make_unique<QWidget>();
        host->resize(size);
        WorkbenchEnvironment::apply(host.get(), values);
        if (prepare)
            prepare(*host);
        view = std::make_unique<SpaceCleaningModuleView>(*model, std::move(actions));
        view->setTimeZone(QTimeZone("Asia/Shanghai"));
        view->setParent(host.get());
        view->setGeometry(host->rect());
        host->show();
        return *view;
    }

    static void applyLook(QWidget *window, bool light)
    {
        WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(window);
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window, values);
    }

    /// Light and dark pictures of `shot` (the window when null) at 2x over the window's backdrop, each taken after
    /// `settle` let the page follow the look.
    static void saveLightAndDark(QWidget *window, const QString &name, const std::function<void()> &settle,
                                 QWidget *shot = nullptr)
    {
        for (const bool light : {true, false}) {
            applyLook(window, light);
            settle();
            const QImage image = KitRender::grab(shot ? shot : window, 2.0);
            QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(light);
            backdrop.setAlpha(255);
            QImage painted(image.size(), QImage::Format_ARGB32_Premultiplied);
            painted.setDevicePixelRatio(2);
            painted.fill(backdrop);
            QPainter painter(&painted);
            painter.drawImage(QPoint(0, 0), image);
            painter.end();
            const QString output =
                QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/space-cleaning");
            QDir().mkpath(output);
            EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(painted, output + QLatin1Char('/') + name +
                                                                         (light ? "-light" : "-dark") + ".png"));
        }
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    ZazovoruVoda::SerialExecutor work{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor projection{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover;
    /// No disk figures unless a test sets them.
    QuorvelDarireriTests::FakeDiskCapacity disk;
    std::unique_ptr<SpaceCleaningModel> model;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<SpaceCleaningModuleView> view;
};

} // namespace QuorvelDarireri::SpaceCleaningTesting
