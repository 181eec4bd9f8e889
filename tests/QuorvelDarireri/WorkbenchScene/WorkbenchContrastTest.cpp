// Every text of the workbench reads in every look: the window over the program's own modules, each page of its
// registrations in turn (the settings page tab by tab, each page scrolled through its whole height), in each of the
// six looks at 2x, and every pop-up list those pages open. Each text's colour
// is measured against the pixels behind it (DialogLookProbe::readTexts): 4.5:1 under 18 pt, 3:1 above. A page that
// joins the workbench joins this test by its registration.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace QuorvelDarireri {
namespace WorkbenchContrastTestCases {

using WorkbenchSceneFixture::Workbench;

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// The look as the program gives it: the launcher's settings change and the model copies them.
void applyLook(Workbench &w, const DialogLookProbe::Look &look)
{
    w.owner.currentSettings.workbenchAppearance = look.appearance;
    w.owner.currentSettings.lightAppearance = look.light;
    w.model.applyAppearance();
    settle();
}

/// A window grabbed at 2x over the opaque backdrop a desktop without a compositor shows beneath it.
QImage grabOpaque(QWidget *window, bool light)
{
    const QImage image = KitRender::grab(window, 2.0);
    QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(light);
    backdrop.setAlpha(255);
    QImage painted(image.size(), QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(image.devicePixelRatio());
    painted.fill(backdrop);
    QPainter painter(&painted);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    return painted;
}

/// Checks every text of `window` and keeps a picture of a shot that fails, named after it, under renders/contrast.
void checkShot(QWidget *window, const DialogLookProbe::Look &look, const QString &shot,
               std::vector<std::string> &failures)
{
    const QImage picture = grabOpaque(window, look.light);
    bool failed = false;
    for (const DialogLookProbe::ReadText &text : DialogLookProbe::readTexts(window, picture)) {
        if (text.contrast + 1e-6 >= text.needed)
            continue;
        failed = true;
        failures.push_back(QStringLiteral("%1 / %2: %3 at %4:1, needs %5:1")
                               .arg(QLatin1String(look.name), shot, text.what)
                               .arg(text.contrast, 0, 'f', 2)
                               .arg(text.needed, 0, 'f', 1)
                               .toStdString());
    }
    // The light and the dark look of every first screen are kept to be looked at; any shot that fails too.
    const bool kept = !shot.contains(QStringLiteral(" part ")) && !shot.contains(QStringLiteral(" list ")) &&
                      (look.appearance == ZazovoruVoda::DarireriAppearance::light ||
                       look.appearance == ZazovoruVoda::DarireriAppearance::dark);
    if (failed || kept) {
        const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/contrast");
        QDir().mkpath(folder);
        picture.save(folder + QLatin1Char('/') + QString(shot).replace(QLatin1Char(' '), QLatin1Char('-')) +
                         QLatin1Char('-') + QLatin1String(look.name) + QStringLiteral(".png"),
                     "PNG");
    }
}

/// One screen of a page: each height of the page scroll in turn, and every pop-up list the screen shows a button
/// for, open.
void checkScreen(Workbench &w, const DialogLookProbe::Look &look, const QString &screen,
                 std::vector<std::string> &failures)
{
    QScrollArea *scroll = w.scene().pageScroll();
    QScrollBar *bar = scroll != nullptr ? scroll->verticalScrollBar() : nullptr;
    const int step = scroll != nullptr ? std::max(1, scroll->viewport()->height() - 40) : 1;
    QList<QPointer<WBPopUpButton>> opened;
    int part = 0;
    for (int offset = 0;; offset += step, ++part) {
        if (bar != nullptr) {
            bar->setValue(offset);
            settle();
        }
        checkShot(w.root.get(), look, part == 0 ? screen : screen + QStringLiteral(" part %1").arg(part + 1), failures);
        QList<QPointer<WBPopUpButton>> shown;
        for (WBPopUpButton *button : w.root->findChildren<WBPopUpButton *>())
            if (button->isVisible() && button->isEnabled() && button->count() > 0 && !opened.contains(button) &&
                !button->visibleRegion().isEmpty())
                shown.append(button);
        for (const QPointer<WBPopUpButton> &button : shown) {
            if (button.isNull() || !button->isVisible() || button->choicePanel() != nullptr)
                continue;
            opened.append(button);
            button->openChoices();
            QPointer<WBChoicePopup> popup = button->choicePanel();
            if (popup.isNull())
                continue;
            const QString name = screen + QStringLiteral(" list ") +
                                 (button->accessibleName().isEmpty() ? button->objectName() : button->accessibleName());
            checkShot(popup, look, name, failures);
            popup->dismiss();
            settle();
        }
        if (bar == nullptr || offset >= bar->maximum())
            break;
    }
    if (bar != nullptr) {
        bar->setValue(0);
        settle();
    }
}

QString routeName(ZazovoruVoda::WorkbenchRoute route)
{
    const std::string_view raw = ZazovoruVoda::rawValue(route);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

TEST(WorkbenchContrastTest, EveryTextOfEveryPageAndPopUpListReadsInEveryLook)
{
    ZazovoruVodaTests::TemporaryFolder data;
    // Every module over fakes of the platform: nothing of this machine's state or dialogs reaches the pictures.
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(data.path());
    const WorkbenchModules modules = makeWorkbenchModules(data.path() / "Workbench", fakes.platform());
    Workbench w(modules, QSize(1120, 758));
    // The texts are read at rest: with reduced motion a tab or a page takes its state at once, so a fade still
    // running on a loaded machine never stands between a text and its reading.
    w.owner.currentSettings.reduceMotion = true;
    w.model.setReduceMotion(true);
    std::vector<ZazovoruVoda::WorkbenchRoute> routes;
    for (const WorkbenchModuleRegistration &registration : w.model.modules())
        if (registration.descriptor.route && registration.makePage)
            routes.push_back(*registration.descriptor.route);
    ASSERT_GE(routes.size(), 7u) << "every page of the program is registered";

    std::vector<std::string> failures;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        // The look is chosen first and the pages made afterwards, as a person who changed it earlier meets them.
        applyLook(w, look);
        for (const ZazovoruVoda::WorkbenchRoute route : routes) {
            w.model.navigate(route);
            settle();
            // The settings page's sub-pages are its tabs; every other route shows one page.
            std::vector<std::optional<ZazovoruVoda::WorkbenchSettingsTab>> screens{std::nullopt};
            if (route == ZazovoruVoda::WorkbenchRoute::settings) {
                screens.clear();
                for (const auto &[tab, name] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchSettingsTab>::values)
                    screens.emplace_back(tab);
            }
            for (const std::optional<ZazovoruVoda::WorkbenchSettingsTab> &tab : screens) {
                QString screen = routeName(route);
                if (tab) {
                    w.model.setSettingsTab(*tab);
                    settle();
                    const std::string_view raw = ZazovoruVoda::rawValue(*tab);
                    screen += QLatin1Char(' ') + QString::fromLatin1(raw.data(), qsizetype(raw.size()));
                }
                checkScreen(w, look, screen, failures);
            }
        }
        w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
        settle();
    }
    std::string report;
    for (const std::string &failure : failures)
        report += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts below their contrast:\n" << report;
    w.model.shutdown();
}

} // namespace WorkbenchContrastTestCases
} // namespace QuorvelDarireri
