#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"

#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/HomePage/HomeGreetingText.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsNavigation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchSceneViewTestCases {

using WorkbenchSceneFixture::Workbench;
using ZazovoruVoda::WorkbenchRoute;

/// The index of `child` among its parent's children: later is drawn above.
int stackIndex(const QWidget *child)
{
    return int(child->parentWidget()->children().indexOf(const_cast<QWidget *>(child)));
}

TEST(WorkbenchSceneViewTest, LayersStackBackgroundColumnHostMessagesQuitAndTheChromeAboveTheScene)
{
    Workbench w;
    w.setConfirmingQuit(true);
    WorkbenchSceneView &scene = w.scene();
    ASSERT_NE(scene.quitConfirmation(), nullptr);

    const std::vector<const QWidget *> backToFront = {
        scene.background(), scene.pageColumn(),     scene.pageColumnCover(),
        scene.modalHost(),  scene.statusMessages(), scene.quitConfirmation(),
    };
    for (std::size_t i = 1; i < backToFront.size(); ++i) {
        EXPECT_LT(stackIndex(backToFront[i - 1]), stackIndex(backToFront[i]))
            << backToFront[i - 1]->objectName().toStdString() << " below "
            << backToFront[i]->objectName().toStdString();
    }
    for (const QWidget *layer :
         {static_cast<const QWidget *>(scene.background()), static_cast<const QWidget *>(scene.modalHost()),
          static_cast<const QWidget *>(scene.statusMessages()), static_cast<const QWidget *>(scene.quitConfirmation())})
        EXPECT_EQ(layer->geometry(), scene.rect()) << layer->objectName().toStdString();
    EXPECT_EQ(scene.pageColumn()->geometry(), scene.rect().adjusted(1, 1, -1, -1));

    // The root: the themed scene host, then the 58-point chrome inside its 1-point margin, above it.
    WorkbenchRootView &root = *w.root;
    EXPECT_EQ(root.sceneHost()->content(), &scene);
    EXPECT_LT(stackIndex(root.sceneHost()), stackIndex(root.chrome()));
    EXPECT_EQ(root.chrome()->objectName(), QStringLiteral("workbench-chrome"));
    EXPECT_EQ(QRect(root.navigation()->mapTo(&root, QPoint(0, 0)), root.navigation()->size()),
              QRect(1, 1, root.width() - 2, 58));
    // The chrome element is the bar's centred page column, where everything on the bar lies.
    const int column = std::clamp(root.width() - 50, 0, 1360);
    EXPECT_EQ(root.chrome()->geometry(), QRect(1 + (root.width() - 2 - column) / 2, 1, column, 58));
}

TEST(WorkbenchSceneViewTest, EveryRouteShowsAnEmptyStateUntilItsPageIsRegistered)
{
    // The standard pages open on the home page.
    Workbench home;
    ASSERT_NE(home.scene().page(), nullptr);
    EXPECT_EQ(home.scene().page()->objectName(), QStringLiteral("qz.page.home"));

    // Without a registered page the route still names itself in an empty state.
    Workbench w{WorkbenchPageRegistry()};
    auto *empty = qobject_cast<WBEmptyState *>(w.scene().page());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->objectName(), QStringLiteral("workbench-page-empty"));
    ASSERT_NE(w.scene().pageScroll(), nullptr);
    EXPECT_EQ(w.scene().pageArea()->geometry().top(), 58);

    // A registered page sits in the page canvas at the gutter and the top inset.
    WorkbenchPageRegistry registry;
    registry.add(WorkbenchRoute::overview, [](WorkbenchAppModel &) {
        auto *page = new QLabel(QStringLiteral("概览"));
        page->setObjectName(QStringLiteral("test-overview-page"));
        return page;
    });
    Workbench withPage(std::move(registry), QSize(2000, 900));
    QWidget *page = withPage.scene().page();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(qobject_cast<WorkbenchPageCanvas *>(page->parentWidget()), nullptr);
    const QPoint origin = page->mapTo(withPage.scene().pageColumn(), QPoint(0, 0));
    EXPECT_EQ(origin, QPoint(319, 58 + 24)); // the gutter, inside the column
    EXPECT_EQ(page->width(), 1360);
    EXPECT_EQ(WorkbenchEnvironment::of(page).page.width, 1360);
}

/// Lets the posted layout requests run until the window's geometry settles.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

TEST(WorkbenchSceneViewTest, EmptyStatesStandAtTheSameHeightOnEveryPage)
{
    // A page whose module is not in the build stands at the top of its page, the settings' widgets tab under the
    // category bar and its page header; each shows the kit's empty state, and its rows stand at one height in the
    // window whatever lies above them, in short and tall windows alike.
    struct Page
    {
        const char *name;
        bool registered; // the standard pages, else none
        std::optional<WorkbenchRoute> route;
    };
    const Page pages[] = {
        {"page-missing", false, std::nullopt},
        {"settings-widgets", true, WorkbenchRoute::settings},
    };
    for (const int height : {560, 758, 1200}) {
        std::optional<double> firstSymbolTop;
        for (const Page &page : pages) {
            SCOPED_TRACE(std::string(page.name) + " at height " + std::to_string(height));
            Workbench w(page.registered ? WorkbenchPageRegistry::of(workbenchRegistrations({}))
                                        : WorkbenchPageRegistry(),
                        QSize(1120, height));
            if (page.route) {
                w.model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::widgets);
                w.model.navigate(*page.route);
                ASSERT_EQ(w.model.route(), *page.route);
            }
            settle();
            auto *empty = w.scene().pageArea()->findChild<WBEmptyState *>(QStringLiteral("workbench-page-empty"));
            ASSERT_NE(empty, nullptr);
            ASSERT_TRUE(empty->isVisibleTo(w.root.get()));
            const WBEmptyState::Layout rows = empty->layoutRects();
            const double symbolTop = empty->mapTo(w.root.get(), QPoint(0, 0)).y() + rows.symbol.top();
            const double messageBottom = empty->mapTo(w.root.get(), QPoint(0, 0)).y() + rows.message.bottom();
            // The rows lie inside the empty state and inside the window's page area.
            EXPECT_GE(rows.symbol.top(), 24);
            EXPECT_LE(rows.message.bottom(), empty->height() - 24 + 0.5);
            EXPECT_GT(symbolTop, w.scene().pageArea()->mapTo(w.root.get(), QPoint(0, 0)).y());
            EXPECT_LT(messageBottom, height);
            if (!firstSymbolTop)
                firstSymbolTop = symbolTop;
            else
                EXPECT_NEAR(symbolTop, *firstSymbolTop, 1.0);
            if (height == 758)
                QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabView(w.root.get()),
                                                 QStringLiteral("empty-state-") + QString::fromLatin1(page.name));
        }
    }
}

// The surface pictures of the pages left before the last one go when a page is made: a tour of the pages keeps what
// its last two pages and the chrome painted, as much as a visit of those two pages alone, not the pictures of every
// page it passed (each page here is one card of its own size, whose picture no other page shares).
TEST(WorkbenchSceneViewTest, ATourOfThePagesKeepsTheSurfacePicturesOfItsLastTwoPages)
{
    const std::vector<WorkbenchRoute> tour = {WorkbenchRoute::device, WorkbenchRoute::cleaning,
                                              WorkbenchRoute::calendar, WorkbenchRoute::network};
    WorkbenchPageRegistry registry;
    for (std::size_t index = 0; index < tour.size(); ++index)
        registry.add(tour[index], [index](WorkbenchAppModel &) -> QWidget * {
            auto *card =
                new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15));
            card->setMinimumHeight(240 + 40 * int(index));
            return card;
        });
    Workbench w(std::move(registry), QSize(1120, 758));
    const auto visit = [&w](const std::vector<WorkbenchRoute> &routes) {
        for (const WorkbenchRoute route : routes) {
            w.model.navigate(route);
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QuorvelDarireriTests::grabView(w.root.get(), 1.0);
        }
    };
    WorkbenchMaterialSurface::clearCache();
    visit({tour[2], tour[3]});
    const qint64 lastTwo = WorkbenchMaterialSurface::cachedPictureBytes();
    ASSERT_GT(lastTwo, 0);

    WorkbenchMaterialSurface::clearCache();
    visit(tour);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), lastTwo);
    WorkbenchMaterialSurface::clearCache();
}

TEST(WorkbenchSceneViewTest, TheSettingsRouteShowsItsCategoryBarUnderTheChromeSpacer)
{
    Workbench w;
    EXPECT_FALSE(w.scene().settingsNavigation()->isVisibleTo(&w.scene()));
    const int overviewHeight = w.scene().pageArea()->height();

    // The model's navigation announces a route change; here the route comes from a model already on settings.
    WorkbenchPageRegistry none;
    Workbench settings(std::move(none));
    settings.model.navigate(WorkbenchRoute::settings);
    Q_EMIT settings.model.navigationChanged();
    if (settings.model.route() != WorkbenchRoute::settings)
        GTEST_SKIP() << "the model's navigation is not in this build";
    EXPECT_TRUE(settings.scene().settingsNavigation()->isVisibleTo(&settings.scene()));
    EXPECT_EQ(settings.scene().settingsNavigation()->geometry(),
              QRect(0, 58, settings.scene().pageColumn()->width(), 52));
    EXPECT_EQ(settings.scene().pageArea()->height(), overviewHeight - 52);

    // Tab crosses the window's bar once, then the bar of categories, then the page.
    std::vector<QWidget *> chain;
    for (QWidget *widget = settings.root->nextInFocusChain(); widget != settings.root.get();
         widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            chain.push_back(widget);
    const auto firstIndexIn = [&chain](const QWidget *area) {
        for (std::size_t index = 0; index < chain.size(); ++index)
            if (area->isAncestorOf(chain[index]))
                return int(index);
        return -1;
    };
    const auto lastIndexIn = [&chain](const QWidget *area) {
        int last = -1;
        for (std::size_t index = 0; index < chain.size(); ++index)
            if (area->isAncestorOf(chain[index]))
                last = int(index);
        return last;
    };
    ASSERT_GE(firstIndexIn(settings.root->chrome()), 0);
    ASSERT_GE(firstIndexIn(settings.scene().settingsNavigation()), 0);
    EXPECT_LT(lastIndexIn(settings.root->chrome()), firstIndexIn(settings.scene().settingsNavigation()));
    if (firstIndexIn(settings.scene().pageArea()) >= 0) {
        EXPECT_LT(lastIndexIn(settings.scene().settingsNavigation()), firstIndexIn(settings.scene().pageArea()));
    }
}

struct BlockCase
{
    const char *name;
    std::function<std::function<void()>(Workbench &)> block; // answers the unblocking step
};

TEST(WorkbenchSceneViewTest, ADialogOrAQuitBlursAndDisablesTheColumnAndTheChrome)
{
    const BlockCase cases[] = {
        {"a dialog is presented",
         [](Workbench &w) -> std::function<void()> {
             auto open = std::make_shared<bool>(true);
             const QUuid id = w.presentDialog(open);
             return [&w, open, id] {
                 *open = false;
                 w.model.modals().dismiss(id);
             };
         }},
        {"the quit is being confirmed",
         [](Workbench &w) -> std::function<void()> {
             w.setConfirmingQuit(true);
             return [&w] { w.setConfirmingQuit(false); };
         }},
    };
    for (const BlockCase &row : cases) {
        SCOPED_TRACE(row.name);
        Workbench w;
        WorkbenchSceneView &scene = w.scene();
        WorkbenchRootView &root = *w.root;
        EXPECT_FALSE(scene.blocked());
        EXPECT_TRUE(scene.pageColumn()->isEnabled());
        EXPECT_TRUE(root.navigation()->isEnabled());

        const std::function<void()> unblock = row.block(w);
        EXPECT_TRUE(scene.blocked());
        for (WorkbenchBlurCover *cover : {scene.pageColumnCover(), root.chromeCover()}) {
            EXPECT_TRUE(cover->isBlocked());
            EXPECT_DOUBLE_EQ(cover->radius(), 8);
            EXPECT_FALSE(cover->source()->isEnabled());
            EXPECT_FALSE(cover->source()->isVisible()) << "takes no pointer and is not announced";
            EXPECT_TRUE(cover->isVisible());
            EXPECT_EQ(cover->geometry(), cover->source()->geometry());
            EXPECT_EQ(cover->snapshotCount(), 1);
            EXPECT_FALSE(cover->snapshot().isNull());
        }
        // The modal host above stays interactive while a dialog is up.
        EXPECT_EQ(scene.modalHost()->testAttribute(Qt::WA_TransparentForMouseEvents), !w.model.modals().isPresenting());

        unblock();
        EXPECT_FALSE(scene.blocked());
        for (WorkbenchBlurCover *cover : {scene.pageColumnCover(), root.chromeCover()}) {
            EXPECT_FALSE(cover->isBlocked());
            EXPECT_TRUE(cover->source()->isEnabled());
            EXPECT_TRUE(cover->source()->isVisible());
            EXPECT_FALSE(cover->isVisible());
        }
        EXPECT_TRUE(scene.modalHost()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

// The old program started again after a failed update presents the failure at once: the window is built whole
// first, so the cover that blurs it under the dialog lays out and pictures all of it, and the dialog says so.
TEST(WorkbenchSceneViewTest, AStartAfterAFailedUpdateBuildsTheWholeWindowUnderTheFailureDialog)
{
    ZazovoruVodaTests::TemporaryFolder place;
    UserDefaults defaults(UserDefaults::locationIn(place.path().string()));
    AppUpdateController::Options options;
    options.monitorsNetwork = false;
    options.installationFailed = true;
    options.engineFactory = [](AppUpdateController &) { return std::make_unique<ScriptedAppUpdateEngine>(); };
    AppUpdateController controller(defaults, ZazovoruVoda::Json{{"CFBundleVersion", "1"}}, std::move(options));
    WorkbenchAppModelEnvironment environment;
    environment.updates = [&controller]() -> AppUpdateControlling * { return &controller; };

    Workbench w(workbenchRegistrations({}), WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1120, 758),
                std::move(environment));
    WorkbenchRootView &root = *w.root;
    ASSERT_NE(root.updatePresentation(), nullptr);
    EXPECT_TRUE(root.updatePresentation()->dialogPresenter()->isPresented());
    EXPECT_TRUE(w.scene().blocked());
    EXPECT_TRUE(root.chromeCover()->isBlocked());
    EXPECT_FALSE(root.chromeCover()->snapshot().isNull());
    EXPECT_GT(root.navigation()->width(), 0) << "the chrome was laid out";

    QCoreApplication::processEvents();
    const auto *dialog = root.findChild<WorkbenchUpdateDialog *>();
    ASSERT_NE(dialog, nullptr);
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->isVisibleTo(&root))
            texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("更新未能完成"))) << texts.join(u'|').toStdString();
    for (const QString &text :
         {QStringLiteral("更新未能完成，当前版本仍可使用，请重试。"), QStringLiteral("当前版本仍可继续使用")})
        EXPECT_TRUE(texts.contains(text)) << texts.join(u'|').toStdString();
}

// A program without updates has no update dialog or first-use choice to present: the window places no update
// presentation, and nothing in it can open an update dialog.
TEST(WorkbenchSceneViewTest, AProgramWithoutUpdatesPlacesNoUpdatePresentation)
{
    NoAppUpdates none;
    WorkbenchAppModelEnvironment environment;
    environment.updates = [&none]() -> AppUpdateControlling * { return &none; };
    Workbench w(workbenchRegistrations({}), WorkbenchPageRegistry::of(workbenchRegistrations({})), QSize(1120, 758),
                std::move(environment));
    EXPECT_EQ(w.root->updatePresentation(), nullptr);
    EXPECT_EQ(w.root->findChild<WorkbenchUpdatePresentation *>(), nullptr);
    EXPECT_FALSE(w.scene().blocked());
}

TEST(WorkbenchSceneViewTest, TheBlurIsOnePictureReusedUntilTheContentChanges)
{
    Workbench w;
    auto open = std::make_shared<bool>(true);
    w.presentDialog(open);
    WorkbenchBlurCover *cover = w.scene().pageColumnCover();
    ASSERT_GE(cover->snapshotCount(), 1);
    // The page behind lays out once after the dialog opened, and the cover pictures it then; after that the picture
    // stays.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    const int settled = cover->snapshotCount();

    // Repaints and unrelated announcements reuse the picture.
    for (int frame = 0; frame < 5; ++frame) {
        w.root->repaint();
        Q_EMIT w.model.changed();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cover->snapshotCount(), settled);

    // A new size is new content: one new picture for several changes in one turn.
    w.root->resize(1300, 800);
    Q_EMIT w.model.lookChanged();
    Q_EMIT w.model.lookChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(cover->snapshotCount(), settled + 1);
    EXPECT_EQ(cover->geometry(), w.scene().pageColumn()->geometry());
    EXPECT_EQ(cover->snapshot().size() / cover->snapshot().devicePixelRatio(), cover->size());
}

TEST(WorkbenchSceneViewTest, TheBlurSpreadsSharpEdges)
{
    QImage sharp(40, 40, QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            sharp.setPixelColor(x, y, Qt::white);
    const QImage soft = WorkbenchBlurCover::blurred(sharp, 4);
    ASSERT_EQ(soft.size(), sharp.size());
    // The edge is now a ramp: half-covered at the edge, nearly clear and nearly full a few pixels either side.
    EXPECT_NEAR(soft.pixelColor(20, 20).alphaF(), 0.5, 0.15);
    EXPECT_LT(soft.pixelColor(12, 20).alphaF(), 0.15);
    EXPECT_GT(soft.pixelColor(28, 20).alphaF(), 0.85);
    EXPECT_GT(soft.pixelColor(16, 20).alphaF(), 0.05);
    // No blur keeps the picture.
    EXPECT_EQ(WorkbenchBlurCover::blurred(sharp, 0), sharp);
}

// The blurred page stands where the page stands, at the window's scale: a block far from the top-left corner is
// drawn by the cover over the block itself, whatever the screen's pixel ratio (the suites named *EveryScale run once
// more on a 2x screen).
TEST(WorkbenchBlurCoverEveryScale, TheCoverDrawsThePageWhereItIsAtTheWindowsScale)
{
    QWidget window;
    window.resize(400, 300);
    auto *source = new QWidget(&window);
    source->setGeometry(20, 10, 360, 280);
    const auto block = [source](QRect place, QColor colour) {
        auto *part = new QWidget(source);
        part->setGeometry(place);
        part->setAutoFillBackground(true);
        QPalette colours = part->palette();
        colours.setColor(QPalette::Window, colour);
        part->setPalette(colours);
    };
    block(QRect(220, 160, 120, 100), Qt::red);
    block(QRect(10, 10, 90, 70), Qt::blue);
    WorkbenchBlurCover cover(source, WorkbenchBlurCover::kDefaultRadius, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage page = source->grab().toImage();
    cover.setBlocked(true);
    QCoreApplication::processEvents();
    const QImage covered = cover.grab().toImage();
    ASSERT_EQ(covered.size(), page.size());
    const qreal ratio = page.devicePixelRatio();
    SCOPED_TRACE(ratio);
    // The middles of the blocks and the empty page between them read as the page reads there; an enlarged picture
    // would show the red block's middle empty and the blue block over the page's middle.
    for (const QPoint point : {QPoint(280, 210), QPoint(55, 45), QPoint(160, 120), QPoint(300, 60)}) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        const QColor seen = covered.pixelColor(point * ratio);
        const QColor meant = page.pixelColor(point * ratio);
        EXPECT_NEAR(seen.redF(), meant.redF(), 0.1);
        EXPECT_NEAR(seen.greenF(), meant.greenF(), 0.1);
        EXPECT_NEAR(seen.blueF(), meant.blueF(), 0.1);
    }
}

// Rows a page makes again as a dialog opens lay out only afterwards, behind the cover: the blurred picture shows them
// where they are placed, not the empty page of the moment the cover went up.
TEST(WorkbenchSceneViewTest, TheCoverPicturesRowsLaidOutBehindIt)
{
    struct Case
    {
        const char *name;
        bool rowsBeforeTheCover;
    };
    const Case cases[] = {
        {"rows made in the same turn the cover goes up", true},
        {"rows made while the cover is up", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 400);
        auto *source = new QWidget(&window);
        source->setGeometry(0, 0, 300, 400);
        auto *rows = new QVBoxLayout(source);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addSpacing(150);
        rows->addStretch(1);
        WorkbenchBlurCover cover(source, 2, &window);
        window.show();
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();

        const auto addRow = [source, rows] {
            auto *row = new QWidget;
            row->setFixedSize(120, 120);
            row->setAutoFillBackground(true);
            QPalette colours = row->palette();
            colours.setColor(QPalette::Window, Qt::red);
            row->setPalette(colours);
            rows->insertWidget(1, row, 0, Qt::AlignLeft);
            return row;
        };
        if (c.rowsBeforeTheCover)
            addRow();
        cover.setBlocked(true);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        if (!c.rowsBeforeTheCover) {
            addRow();
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
        }
        const QImage picture = cover.snapshot();
        ASSERT_FALSE(picture.isNull());
        const qreal ratio = picture.devicePixelRatio();
        const QColor placed = picture.pixelColor(QPoint(60, 210) * ratio);
        EXPECT_GT(placed.alphaF(), 0.9) << "the row is pictured at its place in the layout";
        EXPECT_GT(placed.redF(), 0.8);
        EXPECT_LT(picture.pixelColor(QPoint(60, 60) * ratio).alphaF(), 0.1) << "and nowhere else";
        EXPECT_FALSE(source->isVisible());

        // Once laid out, the page stays pictured as it is: turns of the event loop take no new picture.
        const int taken = cover.snapshotCount();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(cover.snapshotCount(), taken);
    }
}

TEST(WorkbenchSceneViewTest, TheQuitConfirmationComesAndGoesWithTheFlag)
{
    Workbench w;
    EXPECT_EQ(w.scene().quitConfirmation(), nullptr);
    w.setConfirmingQuit(true);
    QPointer<WorkbenchQuitConfirmation> confirmation = w.scene().quitConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_EQ(confirmation->objectName(), QStringLiteral("window-quit-confirmation"));
    w.setConfirmingQuit(false);
    EXPECT_EQ(w.scene().quitConfirmation(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(confirmation);
}

TEST(WorkbenchSceneViewTest, TheSceneHasRoundedFramedCornersOutsideFullScreen)
{
    Workbench w;
    EXPECT_TRUE(w.scene().drawsFrame());
    w.model.setFullScreen(true);
    EXPECT_FALSE(w.scene().drawsFrame());
    EXPECT_DOUBLE_EQ(w.scene().cornerRadius(), 0);
}

/// Counts the paint events `widgets` receive.
class PaintCounts final : public QObject
{
public:
    explicit PaintCounts(const std::vector<QWidget *> &widgets)
    {
        for (QWidget *widget : widgets) {
            counts[widget] = 0;
            widget->installEventFilter(this);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[static_cast<QWidget *>(watched)];
        return false;
    }
    std::map<QWidget *, int> counts;
};

// The home greeting's light runs the whole time the workbench is shown. Its frames once painted the window's empty
// overlays (the modal host and the status messages lie over the whole scene) and, since Qt then paints the stack
// under the greeting's rectangle afresh, the artwork and the page column as well: a frame paints the greeting alone.
TEST(WorkbenchSceneViewTest, AFrameOfTheGreetingsLightPaintsTheGreetingAlone)
{
    // The pointer an earlier test left on the screen would hover a card of the new window and paint the page for
    // its own reasons: it is put off every window first.
    QCursor::setPos(QPoint(-1000, -1000));
    QCoreApplication::processEvents();
    Workbench w;
    WorkbenchSceneView &scene = w.scene();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.root.get()));
    QApplication::setActiveWindow(w.root.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    ASSERT_NE(scene.page(), nullptr);
    auto *greeting = scene.page()->findChild<HomeGreetingText *>();
    ASSERT_NE(greeting, nullptr);
    ASSERT_TRUE(greeting->isAnimating());
    qint64 now = 0;
    greeting->setClock([&now] { return now; });
    auto *frames = greeting->findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
    ASSERT_NE(frames, nullptr);
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(greeting->drawsKeptBackdrop());

    // Every layer of the scene but the greeting's own: the artwork, the page column and what it holds around
    // the greeting, and the layers above.
    std::vector<QWidget *> others = {scene.background(), scene.pageColumn(), scene.pageArea(), scene.modalHost(),
                                     scene.statusMessages()};
    for (QWidget *ancestor = greeting->parentWidget(); ancestor != scene.pageArea();
         ancestor = ancestor->parentWidget())
        others.push_back(ancestor);
    PaintCounts painted(others);
    PaintCounts own({greeting});
    const int captures = greeting->backdropCaptures();
    // The light's moving part, frame by frame (the rest of the cycle draws nothing).
    const int movingEndMs = qRound(WorkbenchOutlinedText::movingEnd * WorkbenchOutlinedText::cycleMs);
    while (now < movingEndMs) {
        ASSERT_TRUE(frames->isActive());
        now += frames->interval();
        QTimerEvent tick(frames->timerId());
        QCoreApplication::sendEvent(frames, &tick);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(own.counts[greeting], 20) << "the light did not run";
    // Taking the picture of the layers beneath afresh (at most once a cycle) paints each of them once.
    const int retaken = greeting->backdropCaptures() - captures;
    EXPECT_LE(retaken, 1);
    for (const auto &[widget, count] : painted.counts)
        EXPECT_LE(count, retaken) << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                                  << " painted with the greeting's frames";
    EXPECT_EQ(painted.counts[scene.modalHost()], 0);
    EXPECT_EQ(painted.counts[scene.statusMessages()], 0);

    // A toast or a dialog brings its layer back over the page.
    w.setToast(QStringLiteral("已保存"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(scene.statusMessages()->isVisible());
    w.setToast(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene.statusMessages()->isVisible());
    const auto open = std::make_shared<bool>(true);
    const QUuid dialog = w.presentDialog(open);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scene.modalHost()->isVisible());
    w.model.modals().dismiss(dialog);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scene.modalHost()->isVisible());
}

} // namespace WorkbenchSceneViewTestCases
} // namespace QuorvelDarireri
