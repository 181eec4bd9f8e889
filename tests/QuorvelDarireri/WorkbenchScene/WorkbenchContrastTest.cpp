// Every text and control of the workbench reads in every look: the window over the program's own modules, each page
// of its registrations in turn (the settings page tab by tab, each page scrolled through its whole height), every
// look state a registration offers (its sub-pages, dialogs and sheets), in each of the six looks at 2x over each
// backdrop of `kBackdrops`, and every pop-up list those screens open. Each shot is rendered once; every text drawn
// in it, painted ones and placeholders included, is measured against the pixels behind it (ContrastProbe): 4.5:1
// under 24 px, 3:1 from there or from 18.67 px bold. Switches, fields and segments need 3:1 at their boundary and
// between their states. A page that joins the workbench joins this test by its registration. The disk is a fake one,
// so home's storage figure is read in each of its tones and without a reading, however full this machine's disk is.
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningGlance.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <chrono>
#include <fstream>
#include <map>
#include <set>

namespace QuorvelDarireri {
namespace WorkbenchContrastTestCases {

using WorkbenchSceneFixture::Workbench;

/// The pictures the pages are read over, one row each; a new set of pictures joins every walk below by a row
/// here. `folder` is where its JPEGs lie (empty: the folder the build copies the shipped pictures to).
struct Backdrop
{
    const char *name;
    QString folder;
};

const Backdrop kBackdrops[] = {
    {"shipped", QString()},
};

/// Shows the backdrop's pictures while it lives: the picture cache is emptied on both ends, so every look loads
/// its picture from the backdrop's folder.
class ShownBackdrop
{
public:
    explicit ShownBackdrop(const Backdrop &backdrop) : m_folder(WorkbenchFluidAssets::artworkFolder())
    {
        WorkbenchFluidAssets::setArtworkFolder(backdrop.folder.isEmpty() ? m_folder : backdrop.folder);
        WorkbenchFluidAssets::clearCache();
        current = QLatin1String(backdrop.name);
    }
    ~ShownBackdrop()
    {
        WorkbenchFluidAssets::setArtworkFolder(m_folder);
        WorkbenchFluidAssets::clearCache();
        current.clear();
    }
    ShownBackdrop(const ShownBackdrop &) = delete;
    ShownBackdrop &operator=(const ShownBackdrop &) = delete;

    /// The backdrop shown now, named in every reading and picture of a backdrop after the first.
    static inline QString current;

private:
    QString m_folder;
};

/// A shot's name with the backdrop it stands on, where that is not the first.
QString onBackdrop(const QString &shot)
{
    if (ShownBackdrop::current.isEmpty() || ShownBackdrop::current == QLatin1String(kBackdrops[0].name))
        return shot;
    return ShownBackdrop::current + QLatin1Char(' ') + shot;
}

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// The look as the program gives it: the launcher's settings change and the model copies them. The texts that
/// stand on the artwork are measured over the picture the program ships for the look (copied beside this test
/// program by the build), never over the plain colour that stands in without one.
void applyLook(Workbench &w, const DialogLookProbe::Look &look)
{
    ASSERT_TRUE(WorkbenchFluidAssets::image(look.appearance, look.light).has_value())
        << look.name << ": no picture in " << WorkbenchFluidAssets::artworkFolder().toStdString();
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

/// What a walk read of the fields' placeholders: each shot it took (a screen, a state, a pop-up list, a window of
/// its own a screen opened) with the placeholders read in it, over every look; while it lives, every shot records
/// into it. Kept under renders/contrast, so that what a walk reaches can be looked at beside its pictures.
struct ReachedPlaceholders
{
    ReachedPlaceholders() { current = this; }
    ~ReachedPlaceholders() { current = nullptr; }
    ReachedPlaceholders(const ReachedPlaceholders &) = delete;
    ReachedPlaceholders &operator=(const ReachedPlaceholders &) = delete;

    std::map<QString, std::set<QString>> byShot;

    void add(const QString &shot, const QStringList &placeholders)
    {
        std::set<QString> &read = byShot[shot];
        read.insert(placeholders.begin(), placeholders.end());
    }

    bool reached(const QString &placeholder) const
    {
        for (const auto &[shot, read] : byShot)
            for (const QString &each : read)
                if (each.contains(placeholder))
                    return true;
        return false;
    }

    void write(const QString &walk) const
    {
        const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/contrast");
        QDir().mkpath(folder);
        QFile out(folder + QStringLiteral("/reached-") + walk + QStringLiteral(".txt"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        for (const auto &[shot, read] : byShot) {
            out.write((shot + QLatin1Char('\n')).toUtf8());
            for (const QString &each : read)
                out.write((QStringLiteral("    ") + each + QLatin1Char('\n')).toUtf8());
        }
    }

    /// The walk under way.
    static inline ReachedPlaceholders *current = nullptr;
};

/// Checks every text and control of `window` and keeps a picture of a shot that fails, named after it, under
/// renders/contrast.
void checkShot(QWidget *window, const DialogLookProbe::Look &look, const QString &shot,
               std::vector<std::string> &failures)
{
    const QImage picture = grabOpaque(window, look.light);
    const QString where = QLatin1String(look.name) + QStringLiteral(" / ") + onBackdrop(shot);
    // Every field's placeholder too, also of a field that holds text now: it reads once the field is emptied.
    QStringList placeholders;
    const QStringList found = ContrastProbe::shortfalls(window, picture, where) +
                              ContrastProbe::placeholderShortfalls(window, picture, where, &placeholders);
    if (ReachedPlaceholders::current != nullptr)
        ReachedPlaceholders::current->add(onBackdrop(shot), placeholders);
    for (const QString &failure : found)
        failures.push_back(failure.toStdString());
    const bool failed = !found.isEmpty();
    // The light and the dark look of every first screen are kept to be looked at; any shot that fails too.
    const bool kept = !shot.contains(QStringLiteral(" part ")) && !shot.contains(QStringLiteral(" list ")) &&
                      (look.appearance == ZazovoruVoda::DarireriAppearance::light ||
                       look.appearance == ZazovoruVoda::DarireriAppearance::dark);
    if (failed || kept) {
        const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/contrast");
        QDir().mkpath(folder);
        QuorvelDarireri::writeReviewPicture(
            picture, folder + QLatin1Char('/') + onBackdrop(shot).replace(QLatin1Char(' '), QLatin1Char('-')) +
                         QLatin1Char('-') + QLatin1String(look.name) + QStringLiteral(".png"));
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
    // A window of its own the screen opened (the process explorer, a sheet in a window) is read as the window is.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == w.root.get() || !top->isVisible() || qobject_cast<WBChoicePopup *>(top) != nullptr ||
            top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            continue;
        const QString name =
            top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : top->objectName();
        checkShot(top, look, screen + QStringLiteral(" window ") + name, failures);
    }
}

QString routeName(ZazovoruVoda::WorkbenchRoute route)
{
    const std::string_view raw = ZazovoruVoda::rawValue(route);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

const QString kVaultPassword = QStringLiteral("潮汐与灯塔-2026");

/// Large files for the cleaning page's scan to find, made again before each look because its cleanup moves them.
void fillScannedFolder(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder / "旅行");
    const std::string block(2 * 1024 * 1024 + 17, 'q');
    for (const char *name : {"旅行/海边.mp4", "安装盘.iso", "project-archive.tar"}) {
        std::ofstream out(folder / std::filesystem::u8path(name), std::ios::binary);
        out << block;
    }
}

/// The private space open with one text, as a person who created it sees it; made on the first call, unlocked
/// again afterwards (the walk's last vault state locks it).
void openVault(VaultModel &vault)
{
    if (vault.sessionModel().isUnlocked())
        return;
    std::optional<bool> done;
    if (!vault.sessionModel().isConfigured())
        vault.sessionModel().createVault(kVaultPassword, kVaultPassword, QStringLiteral("灯塔"),
                                         [&](bool ok) { done = ok; });
    else
        vault.sessionModel().unlock(kVaultPassword, [&](bool ok) { done = ok; });
    ASSERT_TRUE(CheckWait::until([&] { return done.has_value(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(*done);
    if (vault.documentsModel().documents().empty()) {
        vault.documentsModel().newDocument();
        vault.documentsModel().setSelectedDocumentTitle(QStringLiteral("家里的路由器"));
        vault.documentsModel().setSelectedDocumentBody(
            QStringLiteral("管理地址 192.168.1.1\n账号 admin，密码见纸条。"));
        ASSERT_TRUE(vault.documentsModel().savePendingChanges());
    }
    settle();
}

/// Walks every look state of `registration` over the page of `route`: each state entered step by step from that
/// page, its screen checked as a page's is, and left again. A state may leave the route itself (the device page's
/// network card opens the network page), so each one starts on the route's page again: the states after such a one
/// were once entered on the other page, where they did nothing, and read that page instead of their own.
void checkLookStates(Workbench &w, ZazovoruVoda::WorkbenchRoute route, const WorkbenchModuleRegistration &registration,
                     const QString &screen, const std::filesystem::path &folder, const DialogLookProbe::Look &look,
                     std::vector<std::string> &failures)
{
    for (const WorkbenchLookState &state : registration.lookStates) {
        if (w.model.route() != route) {
            w.model.navigate(route);
            settle();
        }
        const QString name = screen + QLatin1Char(' ') + QString::fromStdString(state.name);
        WorkbenchLookStateContext context;
        context.scene = &w.scene();
        context.model = &w.model;
        context.folder = folder;
        for (const WorkbenchLookStep &step : state.enter) {
            context.page = w.scene().page();
            if (step.act)
                step.act(context);
            settle();
            if (step.reached && !CheckWait::until([&] { return step.reached(context); }, std::chrono::seconds(20)))
                failures.push_back(
                    QStringLiteral("%1 / %2: never shown").arg(QLatin1String(look.name), name).toStdString());
            settle();
        }
        checkScreen(w, look, name, failures);
        context.page = w.scene().page();
        if (state.leave)
            state.leave(context);
        settle();
    }
}

/// The program's modules over fakes of the platform, in the window: nothing of this machine's state or dialogs
/// reaches the pictures. The system calendar grants access and holds calendars of two accounts, so that a state
/// can connect it and show its list; the settings page's launcher tab edits a launcher of its own.
struct ContrastWorkbench
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    WorkbenchDarireriSectionFixture::Launcher launcher;
    const WorkbenchModules modules =
        makeWorkbenchModules(data.path() / "Workbench", fakes.platformWithConnectableCalendar());
    Workbench w{workbenchRegistrations(modules, launcher.controller.get()),
                WorkbenchPageRegistry::of(workbenchRegistrations(modules, launcher.controller.get())),
                QSize(1120, 758)};

    ContrastWorkbench()
    {
        // The texts are read at rest: with reduced motion a tab or a page takes its state at once, so a fade still
        // running on a loaded machine never stands between a text and its reading.
        w.owner.currentSettings.reduceMotion = true;
        w.model.setReduceMotion(true);
    }
    ~ContrastWorkbench() { w.model.shutdown(); }

    /// The routes with a page, in the registrations' order.
    std::vector<ZazovoruVoda::WorkbenchRoute> routes() const
    {
        std::vector<ZazovoruVoda::WorkbenchRoute> found;
        for (const WorkbenchModuleRegistration &registration : w.model.modules())
            if (registration.descriptor.route && registration.makePage)
                found.push_back(*registration.descriptor.route);
        return found;
    }
};

/// Home's storage figure takes its tone from how full the disk is: home's first screen in each tone, and with no
/// reading at all, whatever the disk of the machine the walk runs on. The reading is the fake volume's, as the
/// cleaning module takes it; the last state leaves the walk's usual disk behind.
void checkDiskStates(ContrastWorkbench &made, const DialogLookProbe::Look &look, std::vector<std::string> &failures)
{
    struct DiskState
    {
        const char *name;
        std::optional<int> usedPercent;
    };
    // Below 70 % the figure is in the success tone, from 70 % in the warning one, from 90 % in the danger one.
    const DiskState states[] = {{"warning", 70}, {"critical", 90}, {"unknown", {}}, {"normal", 40}};
    ASSERT_NE(made.modules.cleaning, nullptr);
    SpaceCleaningGlanceSource &glance = made.modules.cleaning->glance();
    for (const DiskState &state : states) {
        std::optional<ZazovoruVoda::DeviceStorageCapacity> reading;
        if (state.usedPercent)
            reading = QuorvelDarireriTests::FakeWorkbenchModulePlatform::diskReading(*state.usedPercent);
        made.fakes.setDiskCapacity(reading);
        glance.refreshDiskCapacity();
        const auto arrived = [&] {
            const SpaceCleaningGlance now = glance.glance();
            return reading ? now.diskTotal == reading->total && now.diskAvailable == reading->available
                           : !now.diskTotal && !now.diskAvailable;
        };
        ASSERT_TRUE(CheckWait::until(arrived, std::chrono::seconds(20))) << look.name << " / " << state.name;
        settle();
        checkShot(made.w.root.get(), look, QStringLiteral("overview disk ") + QLatin1String(state.name), failures);
    }
}

void expectNoFailures(const std::vector<std::string> &failures)
{
    std::string report;
    for (const std::string &failure : failures)
        report += failure + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " texts below their contrast:\n" << report;
}

TEST(WorkbenchContrastTest, EveryTextOfEveryPageAndPopUpListReadsInEveryLook)
{
    ContrastWorkbench made;
    Workbench &w = made.w;
    const std::vector<ZazovoruVoda::WorkbenchRoute> routes = made.routes();
    ASSERT_GE(routes.size(), 7u) << "every page of the program is registered";

    std::vector<std::string> failures;
    ReachedPlaceholders reached;
    for (const Backdrop &backdrop : kBackdrops)
        for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
            const ShownBackdrop shown(backdrop);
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
                if (route == ZazovoruVoda::WorkbenchRoute::overview) {
                    ASSERT_NO_FATAL_FAILURE(checkDiskStates(made, look, failures));
                }
            }
            w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
            settle();
        }
    reached.write(QStringLiteral("pages"));
    expectNoFailures(failures);
}

/// A window behind the island: a white page of black text, which must not show through any of the island's pixels.
QImage windowBehind(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    for (int y = 14; y < size.height(); y += 18)
        painter.drawText(QPointF(4, y),
                         QStringLiteral("窗口后面的文字 Window text behind the island — 0123456789 ").repeated(4));
    return image;
}

/// The pixels well inside `shape` (every point 3 pt around inside it too) whose colour differs between `first` and
/// `second`: what of the backdrop shows through.
int seeThroughPixels(const QImage &first, const QImage &second, const QPainterPath &shape)
{
    int differing = 0;
    const qreal ratio = first.devicePixelRatio();
    const QRectF bounds = shape.boundingRect();
    for (double y = bounds.top() + 3; y < bounds.bottom() - 3; y += 1.5)
        for (double x = bounds.left() + 3; x < bounds.right() - 3; x += 1.5) {
            const QPointF at(x, y);
            if (!shape.contains(at) || !shape.contains(at + QPointF(-3, 0)) || !shape.contains(at + QPointF(3, 0)) ||
                !shape.contains(at + QPointF(0, 3)))
                continue;
            const QPoint pixel(int(x * ratio), int(y * ratio));
            differing += first.pixel(pixel) != second.pixel(pixel) ? 1 : 0;
        }
    return differing;
}

// The island and the Mini's edit pane in each look, with a compositor (the window behind would show through any
// see-through pixel) and without one (see-through pixels would paint black): every pixel within the shape is the
// island's own, the pane covers the cards beneath it, and the pane's texts read.
TEST(WorkbenchContrastTest, TheIslandAndTheMiniEditPaneAreOpaqueAndReadInEveryLookWithAndWithoutACompositor)
{
    const bool composited = Palette::translucentWindows();
    std::vector<std::string> failures;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        QuorvelDarireriTests::ScopedPalette palette(look.light, look.appearance);
        for (const bool compositor : {true, false}) {
            Palette::setTranslucentWindows(compositor);
            WorkbenchMiniPanelModel model(
                WorkbenchMiniPanelModel::Callbacks{[](const auto &) { return true; }, {}, {}});
            WorkbenchNotchSurface surface({978, 292}, 0, 0);
            auto *view = new WorkbenchMiniPanelView(model, WorkbenchMiniPanelView::Inputs{});
            surface.hostContent(view);
            WorkbenchMiniPanelData data;
            data.context.time = QStringLiteral("14:24");
            data.context.date = QStringLiteral("10月25日 周日");
            data.context.city = QStringLiteral("上海");
            data.thermalStatus = WorkbenchMiniPanelData::unknownThermal();
            // The reminder source always has a state; without a reminder the to-do card shows it as its title.
            data.agenda.reminderStatus = QStringLiteral("暂无未完成待办");
            view->setData(data);
            surface.applyAppearance();
            surface.setPhase(WorkbenchNotchSurface::Phase::expanded, false);
            for (const char *state : {"board", "pane"}) {
                if (std::string(state) == "pane") {
                    model.beginEditing();
                    model.toggleConfiguring();
                    // A layout that could not be saved: the pane says so in its warning's words.
                    view->setError(QStringLiteral("布局未能保存：磁盘空间不足"));
                    settle();
                    ASSERT_TRUE(model.isConfiguring());
                }
                const QString shot =
                    QStringLiteral("top-entry-island-%1-%2-%3")
                        .arg(QLatin1String(state),
                             compositor ? QStringLiteral("compositor") : QStringLiteral("no-compositor"),
                             QLatin1String(look.name));
                const QImage overBlack = QuorvelDarireriTests::grabViewOver(&surface, Qt::black);
                const QImage overWhite = QuorvelDarireriTests::grabViewOver(&surface, Qt::white);
                const QPainterPath shape = surface.presentedPath();
                if (std::string(state) == "pane") {
                    // The pane hides the cards beneath it: without them its pixels stay the same.
                    const QList<WorkbenchMiniCardView *> cards = view->findChildren<WorkbenchMiniCardView *>();
                    WorkbenchScrollView *pane = view->findChild<WorkbenchScrollView *>();
                    ASSERT_NE(pane, nullptr);
                    ASSERT_FALSE(cards.isEmpty());
                    for (WorkbenchMiniCardView *card : cards)
                        card->hide();
                    const QImage withoutCards = QuorvelDarireriTests::grabViewOver(&surface, Qt::black);
                    for (WorkbenchMiniCardView *card : cards)
                        card->show();
                    QPainterPath paneArea;
                    paneArea.addRect(QRectF(pane->mapTo(&surface, QPoint(0, 0)), QSizeF(pane->size())));
                    if (const int through = seeThroughPixels(overBlack, withoutCards, paneArea); through > 0)
                        failures.push_back(QStringLiteral("%1: %2 pixels of the cards show through the pane")
                                               .arg(shot)
                                               .arg(through)
                                               .toStdString());
                }
                if (const int through = seeThroughPixels(overBlack, overWhite, shape); through > 0)
                    failures.push_back(
                        QStringLiteral("%1: %2 pixels show what lies behind").arg(shot).arg(through).toStdString());
                // Every text and control the island draws, against the pixels behind it; the island is opaque
                // within its shape, so over black is what any desktop shows.
                for (const QString &failure : ContrastProbe::shortfalls(&surface, overBlack, shot))
                    failures.push_back(failure.toStdString());
                // As the desktop shows it: over a window of text with a compositor; without one the window is cut
                // to the shape and what it paints within the shape is what shows.
                QImage seen = windowBehind(surface.size(), 2.0);
                QPainter painter(&seen);
                if (compositor) {
                    painter.drawImage(QPointF(0, 0), QuorvelDarireriTests::grabView(&surface));
                } else {
                    painter.setClipPath(shape);
                    painter.drawImage(QPointF(0, 0), overBlack);
                }
                painter.end();
                const QString folder =
                    QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/contrast");
                QDir().mkpath(folder);
                EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(seen, folder + QLatin1Char('/') + shot +
                                                                          QStringLiteral(".png")));
            }
        }
    }
    Palette::setTranslucentWindows(composited);
    expectNoFailures(failures);
}

// The sub-pages, dialogs and sheets of every route, one test a route so that the shards spread them: the look
// states of the route's registrations, and on the first page those of the modules without a page of their own,
// whose dialogs every route shows. Before each look the scanned folder is filled and the private space opened with
// a text; the route's first screen is read again over that.
class WorkbenchContrastStatesTest : public testing::TestWithParam<ZazovoruVoda::WorkbenchRoute>
{
};

TEST_P(WorkbenchContrastStatesTest, EveryLookStateOfTheRouteReadsInEveryLook)
{
#ifndef QUORVEL_OPTIMIZED_WALKS
    // Each state is made and read in six looks: minutes under the sanitizers, so the walk runs in the optimized
    // build's run instead (tests/Races).
    GTEST_SKIP() << "walked in the optimized build";
#endif
    const ZazovoruVoda::WorkbenchRoute route = GetParam();
    ContrastWorkbench made;
    Workbench &w = made.w;
    const std::vector<ZazovoruVoda::WorkbenchRoute> routes = made.routes();
    ASSERT_FALSE(routes.empty());
    std::vector<const WorkbenchModuleRegistration *> walked;
    for (const WorkbenchModuleRegistration &registration : w.model.modules())
        if (!registration.lookStates.empty() &&
            (registration.descriptor.route == route ||
             (!registration.descriptor.route && route == ZazovoruVoda::WorkbenchRoute::overview)))
            walked.push_back(&registration);
    if (walked.empty())
        GTEST_SKIP() << "no registration offers states on this route";

    const std::filesystem::path scanned = made.data.path() / "Scanned";
    std::vector<std::string> failures;
    ReachedPlaceholders reached;
    for (const Backdrop &backdrop : kBackdrops)
        for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
            const ShownBackdrop shown(backdrop);
            applyLook(w, look);
            fillScannedFolder(scanned);
            ASSERT_NO_FATAL_FAILURE(openVault(made.modules.vault->model()));
            w.model.navigate(route);
            settle();
            checkScreen(w, look, routeName(route) + QStringLiteral(" prepared"), failures);
            for (const WorkbenchModuleRegistration *registration : walked)
                checkLookStates(w, route, *registration, routeName(route), scanned, look, failures);
            w.model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
            settle();
        }
    reached.write(QStringLiteral("states-") + routeName(route));
    expectNoFailures(failures);
    // The fields a person meets in the route's states, each of whose placeholders the walk must have read: one
    // missing is a sheet or window the walk never opened (or opened over another page), read in no look.
    using ZazovoruVoda::WorkbenchRoute;
    const std::map<WorkbenchRoute, std::vector<QString>> fields = {
        {WorkbenchRoute::overview, {QStringLiteral("搜索城市、拼音或英文名称")}},
        {WorkbenchRoute::device, {QStringLiteral("搜索名称或 PID")}},
        {WorkbenchRoute::cleaning,
         {QStringLiteral("搜索名称或目录"), QStringLiteral("最小大小"), QStringLiteral("不限"),
          QStringLiteral("名称、路径、日期、方式或状态")}},
        {WorkbenchRoute::calendar,
         {QStringLiteral("要完成什么？"), QStringLiteral("搜索标题、备注与来源"), QStringLiteral("10"),
          QStringLiteral("搜索日历或账号")}},
        {WorkbenchRoute::settings, {QStringLiteral("名称或首字母"), QStringLiteral("选择本机目标")}},
        {WorkbenchRoute::ai,
         {QStringLiteral("填写日志中的完整模型标识"), QStringLiteral("例如：从账户用量页面查看"),
          QStringLiteral("为这张卡片起个名字"), QStringLiteral("新分类名称"), QStringLiteral("填写此实例的 API Key")}},
        {WorkbenchRoute::vault,
         {QStringLiteral("搜索标题"), QStringLiteral("未命名文本"), QStringLiteral("创建这份备份时的密码"),
          QStringLiteral("输入私密空间密码"), QStringLiteral("输入当前密码"), QStringLiteral("再次输入新密码")}},
    };
    if (const auto found = fields.find(route); found != fields.end()) {
        for (const QString &placeholder : found->second)
            EXPECT_TRUE(reached.reached(QStringLiteral("“") + placeholder + QStringLiteral("”")))
                << "no state of the route reads the field of “" << placeholder.toStdString() << "”";
    }
}

std::vector<ZazovoruVoda::WorkbenchRoute> everyRoute()
{
    std::vector<ZazovoruVoda::WorkbenchRoute> routes;
    for (const auto &[route, name] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchRoute>::values)
        routes.push_back(route);
    return routes;
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, WorkbenchContrastStatesTest, testing::ValuesIn(everyRoute()),
                         [](const testing::TestParamInfo<ZazovoruVoda::WorkbenchRoute> &info) {
                             return std::string(ZazovoruVoda::rawValue(info.param));
                         });

} // namespace WorkbenchContrastTestCases
} // namespace QuorvelDarireri
