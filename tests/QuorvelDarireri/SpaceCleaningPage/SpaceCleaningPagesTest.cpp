// The cleaning pages over a real cleaning model in a temporary home, put into its states by the pages' fixture:
// the module shell's regions inside the page insets, the start page's breakpoints as laid out, the size range's
// refusal, the capacity card's figures, the scan page, and pictures of each state in a light and a dark look at 2x
// (renders/space-cleaning).

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningAperture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeSections.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageRegistration.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "SpaceCleaningPageTestFixture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace SpaceCleaningPagesTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::SpaceCleaningScanMode;
using ZazovoruVoda::SpaceCleaningScanPhase;
using Fixture = SpaceCleaningPageFixture;

constexpr std::uint64_t G = 1'000'000'000;

class SpaceCleaningPagesTest : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    void SetUp() override
    {
        SpaceCleaningServices services = fakeServices();
        // Every reading of the disk (the page reads it each time it is shown) gives these figures.
        ZazovoruVoda::DeviceStorageCapacity capacity;
        capacity.total = 500 * G;
        capacity.immediatelyFree = capacity.available = 200 * G;
        disk.set(capacity);
        makeModel(std::move(services));
    }

    /// Empties a field and types `text` as a person would, one edit at a time.
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    /// The page in a host of the page area's size, with the scene's page insets.
    SpaceCleaningModuleView &mount(QSize size, bool light = true)
    {
        mountPage(size, {}, pageEnvironment(light));
        settle();
        return *view;
    }

    void settle()
    {
        QApplication::processEvents();
        projection.runUntilIdle();
        QApplication::processEvents();
        view->synchronize();
    }

    void look(bool light)
    {
        applyLook(host.get(), light);
        settle();
    }

    /// Light and dark pictures at 2x over the window's backdrop, kept under renders/space-cleaning.
    void renderBoth(const QString &name)
    {
        saveLightAndDark(host.get(), name, [this] { settle(); });
        look(true);
    }

    template <class T> T *find(const char *name) const { return host->findChild<T *>(QString::fromUtf8(name)); }
};

TEST_F(SpaceCleaningPagesTest, TheRouteShowsThePageAndWithoutAModelTheEmptyArea)
{
    const WorkbenchModuleRegistration registration = spaceCleaningPageRegistration(nullptr, nullptr);
    EXPECT_EQ(registration.descriptor.route, ZazovoruVoda::WorkbenchRoute::cleaning);
    EXPECT_EQ(registration.descriptor.placement, WorkbenchPagePlacement::fullHeight);
    ASSERT_TRUE(registration.makePage);

    // The composition root's line for the route is this registration, not a stand-in without a factory.
    const WorkbenchModuleList registrations = workbenchRegistrations({});
    const auto cleaning = std::find_if(registrations.begin(), registrations.end(), [](const auto &entry) {
        return entry.descriptor.route == ZazovoruVoda::WorkbenchRoute::cleaning;
    });
    ASSERT_NE(cleaning, registrations.end());
    EXPECT_EQ(cleaning->descriptor.id, "cleaning");
    EXPECT_EQ(cleaning->descriptor.placement, WorkbenchPagePlacement::fullHeight);
    EXPECT_TRUE(cleaning->makePage);
}

TEST_F(SpaceCleaningPagesTest, TheHeaderFooterAndContentShareThePageInsideItsInsets)
{
    SpaceCleaningModuleView &page = mount(QSize(1200, 800));
    auto *title = find<QWidget>("workbench-page-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(page.header()->shownTitle(), QStringLiteral("空间清理"));
    const QRect content = page.contentRect();
    EXPECT_EQ(content.left(), 24);
    EXPECT_EQ(content.width(), 1200 - 48);
    EXPECT_EQ(content.top(), 24 + WBPageHeader::kRowHeight + WBPageHeader::kBottomPadding);
    // The footer's rules row: 12 above a 24-point row, and nothing below the page's bottom inset.
    EXPECT_EQ(content.bottom() + 1, 800 - 24 - 36);
    ASSERT_NE(find<QWidget>("space-cleaning-rules-link"), nullptr);

    // A message adds its strip; the content gives up exactly that room.
    Fixture::setMessage(*model, std::string("扫描设置本次已生效，但未能保存。"));
    settle();
    auto *strip = find<QWidget>("space-cleaning-message");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(page.contentRect().bottom() + 1, 800 - 24 - 36 - 10 - strip->height());
    // The page's only word of a failure is said as it appears, wherever the focus stands.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("扫描设置本次已生效，但未能保存。"));
    QTest::mouseClick(strip->findChild<WBButton *>(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->message());

    // A window shorter than header and footer gives the content no height, never a negative one.
    host->resize(600, 100);
    view->resize(600, 100);
    settle();
    EXPECT_EQ(page.contentRect().height(), 0);
}

TEST_F(SpaceCleaningPagesTest, TheRulesLinkOpensItsSubPageWithABackButtonNamedAfterTheScreen)
{
    SpaceCleaningModuleView &page = mount(QSize(1200, 800));
    QTest::mouseClick(find<WBButton>("space-cleaning-rules-link"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->kind, CleaningDialog::Kind::rules);
    EXPECT_EQ(page.header()->shownTitle(), QStringLiteral("扫描与保护规则"));
    auto *back = find<WBButton>("space-cleaning-dialog-return");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->label().text, QStringLiteral("空间清理"));
    EXPECT_EQ(find<QWidget>("space-cleaning-rules-link"), nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->dialog());
}

struct PageWidthCase
{
    const char *name;
    int pageWidth;
    bool besides;
    int scopeColumns;
};

TEST_F(SpaceCleaningPagesTest, TheStartPageLaysItsCardsOutByTheWidthSteps)
{
    // The content width is the page area less its insets (48).
    const PageWidthCase rows[] = {
        {"759 stacks", 759 + 48, false, 3},
        {"760 beside", 760 + 48, true, 1},
        {"1152 beside with three tile columns", 1152 + 48, true, 3},
    };
    for (const PageWidthCase &row : rows) {
        SCOPED_TRACE(row.name);
        SpaceCleaningModuleView &page = mount(QSize(row.pageWidth, 900));
        SpaceCleaningHomeView *home = page.homeView();
        ASSERT_NE(home, nullptr);
        QWidget *capacity = home->capacityCard();
        QWidget *configuration = home->configurationCard();
        EXPECT_EQ(configuration->geometry().top() == capacity->geometry().top(), row.besides);
        EXPECT_EQ(home->layoutMetrics().scopeColumns, row.scopeColumns);
        EXPECT_GE(configuration->height(), 420);
        if (row.besides) {
            EXPECT_EQ(capacity->width(), int(home->layoutMetrics().capacityCardWidth));
        }
    }
}

struct ShortWindowCase
{
    const char *name;
    /// The page area the scene leaves the module of a window of that content size.
    QSize pageArea;
    bool largeFiles;
    /// The row reaches below the page area.
    bool reachesBelow;
    /// Extra folders of a saved custom scope (with the downloads); none: the global scope.
    int folders = 0;
};

QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The window sizes the cleaning self-check lays the start page out at, in each scope it runs there: where the card
// fits the page area the start actions rest at its foot under every section, as the card's layout gives them; where
// it reaches below, they stay at the foot of the part in view (the self-check keeps "开始扫描" in the work area
// wherever it looks), the band of sections ends above them and the page scrolls what they would cover. Scrolled to
// its end, the page shows every section whole, the custom scope's folders last.
TEST_F(SpaceCleaningPagesTest, InAShortWindowTheStartActionsStayInViewAboveTheSectionsTheyCut)
{
    std::vector<ZazovoruVoda::SpaceCleaningURL> folders;
    for (const char *name : {"site", "notes", "photos", "archive", "builds", "mail", "renders"}) {
        std::filesystem::create_directories(folder / "home" / "Projects" / name);
        folders.push_back(
            ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "Projects" / name).string(), true));
    }
    const QSize compact(898, 560), window(1118, 698), large(1408, 918), low(1118, 560);
    const ShortWindowCase rows[] = {
        {"900x620", compact, false, true},
        {"900x620 large files", compact, true, true},
        {"1120x620", low, false, true},
        {"1120x620 large files", low, true, true},
        {"1120x758", window, false, false},
        {"1120x758 large files", window, true, false},
        {"1728x978", large, false, false},
        {"1728x978 large files", large, true, false},
        {"1120x758 one folder", window, false, true, 1},
        {"900x620 one folder", compact, false, true, 1},
        {"1728x978 one folder", large, false, false, 1},
        {"1120x758 seven folders", window, false, true, 7},
        {"900x620 seven folders", compact, false, true, 7},
        {"1728x978 seven folders", large, false, true, 7},
    };
    for (const ShortWindowCase &row : rows) {
        SCOPED_TRACE(row.name);
        model->scan().setScanMode(row.largeFiles ? SpaceCleaningScanMode::largeFiles : SpaceCleaningScanMode::cleanup);
        if (row.folders > 0) {
            model->scan().openScopeEditor(true);
            for (const ZazovoruVoda::SpaceCleaningURL &shown : model->scan().draftDirectories())
                model->scan().removeDraftDirectory(shown);
            model->scan().setDraftScopeGroup(CleaningScopeGroup::downloads, true);
            model->scan().addScanDirectories(
                std::vector<ZazovoruVoda::SpaceCleaningURL>(folders.begin(), folders.begin() + row.folders));
            model->scan().applyScopeDraft();
        } else {
            model->scan().selectScopeChoice(CleaningScopeChoice::global);
        }
        SpaceCleaningModuleView &page = mount(row.pageArea);
        SpaceCleaningHomeView *home = page.homeView();
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->layoutMetrics().twoColumns);
        QWidget *card = home->configurationCard();
        QWidget *sections = home->configurationSections();
        auto *start = find<QWidget>("space-cleaning-start");
        auto *actions = find<QWidget>("space-cleaning-home-actions");
        auto *detail = find<QWidget>("space-cleaning-scope-detail");
        auto *locations = find<QWidget>("space-cleaning-home-locations");
        ASSERT_TRUE(start && actions && detail && locations);
        EXPECT_EQ(locations->isVisible(), row.folders > 0);
        QScrollBar *pageBar = home->scrollView()->verticalScrollBar();

        // The cards keep the heights of their sections: one height, the page scrolls the rest.
        EXPECT_EQ(card->height(), home->capacityCard()->height());
        EXPECT_EQ(card->height() > home->height(), row.reachesBelow);
        EXPECT_EQ(pageBar->maximum() > 0, row.reachesBelow);
        for (const int offset : {0, pageBar->maximum() / 2, pageBar->maximum()}) {
            SCOPED_TRACE(offset);
            pageBar->setValue(offset);
            EXPECT_TRUE(home->rect().contains(rectIn(start, home)));
            EXPECT_TRUE(card->rect().contains(rectIn(actions, card)));
            // The footer covers nothing: the band of sections ends 16 points above it.
            EXPECT_LE(rectIn(sections, card).bottom() + 1 + 16, rectIn(actions, card).top());
            EXPECT_EQ(rectIn(actions, card).bottom() + 1, std::min(card->height(), offset + home->height()) - 14);
        }
        // With the card's bottom in view every section shows whole, the last one too.
        for (QWidget *section : sections->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (section->isVisibleTo(sections))
                EXPECT_LE(section->geometry().bottom() + 1, sections->height())
                    << section->objectName().toStdString() << " cut at the band's foot";
        EXPECT_LE(rectIn(row.folders > 0 ? locations : detail, sections).bottom() + 1, sections->height());
        pageBar->setValue(0);
    }
}

TEST_F(SpaceCleaningPagesTest, RendersOfTheStartPageAtTheCheckedWindowSizes)
{
    const std::pair<const char *, QSize> sizes[] = {
        {"home-900x620", QSize(898, 560)}, {"home-1120x620", QSize(1118, 560)}, {"home-1120x758", QSize(1118, 698)}};
    for (const auto &[name, area] : sizes) {
        mount(area);
        renderBoth(QString::fromUtf8(name));
    }
}

struct VolumeFooterCase
{
    const char *name;
    /// Extra folders of a custom scope; none: the global scope.
    int folders;
    bool refusedRange;
};

// The volume card's footer ("1 GB = 10 亿字节" and the reading time) stands whole inside the card, the two texts
// apart, and in view wherever the page is scrolled: on the start page, in the custom scope's editor with a long
// folder list and beside a refused size range, at the default window size and at the smallest one, in both looks.
// A configuration card grown past the page area stretches the volume card to its height; the footer then stands at
// the bottom of the part in view, the note above it never under it, and rests at the card's bottom once that is in
// view.
TEST_F(SpaceCleaningPagesTest, TheVolumeCardsFooterStaysWholeAndInViewInEveryScopeAndSize)
{
    std::vector<ZazovoruVoda::SpaceCleaningURL> folders;
    for (const char *name : {"site", "notes", "photos", "archive", "builds", "mail"}) {
        std::filesystem::create_directories(folder / "home" / "Projects" / name);
        folders.push_back(
            ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "Projects" / name).string(), true));
    }
    const std::pair<const char *, QSize> sizes[] = {{"900x620", QSize(898, 560)}, {"1120x758", QSize(1118, 698)}};
    const VolumeFooterCase rows[] = {
        {"global", 0, false},
        {"custom", 1, false},
        {"custom-folders-refused-range", int(folders.size()), true},
    };
    for (const auto &[sizeName, area] : sizes) {
        for (const VolumeFooterCase &row : rows) {
            SCOPED_TRACE(std::string(sizeName) + " " + row.name);
            if (row.refusedRange) {
                model->scan().setScanMode(SpaceCleaningScanMode::largeFiles);
                model->scan().setMinimumFileSize("abc");
            }
            if (row.folders > 0) {
                model->scan().openScopeEditor(true);
                model->scan().setDraftScopeGroup(CleaningScopeGroup::downloads, true);
                model->scan().setDraftScopeGroup(CleaningScopeGroup::development, true);
                model->scan().addScanDirectories(
                    std::vector<ZazovoruVoda::SpaceCleaningURL>(folders.begin(), folders.begin() + row.folders));
            }
            SpaceCleaningModuleView &page = mount(area);
            SpaceCleaningHomeView *home = page.homeView();
            ASSERT_NE(home, nullptr);
            ASSERT_TRUE(home->layoutMetrics().twoColumns);
            QWidget *card = home->capacityCard();
            auto *updated = card->findChild<QWidget *>(QStringLiteral("space-cleaning-disk-updated-at"));
            auto *unit = card->findChild<QWidget *>(QStringLiteral("space-cleaning-disk-unit-note"));
            auto *note = card->findChild<QWidget *>(QStringLiteral("space-cleaning-disk-capacity-note"));
            ASSERT_TRUE(updated && unit && note);
            const double unitWidth =
                QFontMetricsF(SpaceCleaningPaint::font(11)).horizontalAdvance(QStringLiteral("1 GB = 10 亿字节"));
            // The two cards share one height, however tall the configuration card grows.
            EXPECT_EQ(card->height(), home->configurationCard()->height());
            QScrollBar *pageBar = home->scrollView()->verticalScrollBar();
            for (const int offset : {0, pageBar->maximum() / 2, pageBar->maximum()}) {
                SCOPED_TRACE(offset);
                pageBar->setValue(offset);
                const QRect footer = rectIn(updated, card);
                EXPECT_TRUE(card->rect().adjusted(14, 14, -14, -14).contains(footer))
                    << "footer at " << footer.y() << ", card " << card->height() << " high";
                EXPECT_GE(footer.left(), 14 + unitWidth + 8) << "the reading time keeps clear of the unit rule";
                EXPECT_EQ(rectIn(unit, card).top(), footer.top());
                for (QWidget *text : {updated, unit})
                    EXPECT_TRUE(home->rect().contains(rectIn(text, home)))
                        << "footer text at " << rectIn(text, home).y() << " in a view " << home->height() << " high";
                EXPECT_EQ(footer.bottom() + 1, std::min(card->height(), offset + home->height()) - 14);
                // The footer covers nothing: the note ends above it, cut off there while the card's content is
                // taller than the part in view.
                if (note->isVisibleTo(card)) {
                    const QRect shown = note->mask().isEmpty() ? rectIn(note, card)
                                                               : note->mask().boundingRect().translated(note->pos());
                    EXPECT_LE(shown.bottom() + 1, footer.top());
                }
            }
            pageBar->setValue(0);
            renderBoth(QStringLiteral("volume-card-") + QLatin1String(sizeName) + QLatin1Char('-') +
                       QLatin1String(row.name));
            if (row.folders > 0)
                model->scan().cancelScopeEditor();
            if (row.refusedRange) {
                model->scan().setMinimumFileSize("100");
                model->scan().setScanMode(SpaceCleaningScanMode::cleanup);
            }
            settle();
        }
    }
}

TEST_F(SpaceCleaningPagesTest, AnInvalidSizeRangeShowsItsSentenceAndDisablesStart)
{
    model->scan().setScanMode(SpaceCleaningScanMode::largeFiles);
    mount(QSize(1200, 800));
    auto *minimum = find<WBTextField>("space-cleaning-minimum-size");
    auto *maximum = find<WBTextField>("space-cleaning-maximum-size");
    auto *start = find<WBButton>("space-cleaning-start");
    auto *error = find<WBText>("space-cleaning-size-error");
    auto *detail = find<SpaceCleaningScopeDetail>("space-cleaning-scope-detail");
    ASSERT_TRUE(minimum && maximum && start && error && detail);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(error->isVisible());

    struct Row
    {
        const char *minimum, *maximum, *sentence, *filter;
    };
    const Row rows[] = {
        {"abc", "", "请输入大于 0 的有效最小大小。", "按不小于 abc MB 筛选。"},
        {"0", "", "请输入大于 0 的有效最小大小。", "按不小于 0 MB 筛选。"},
        {"500", "100", "最大大小须不小于最小大小，或留空表示不限。", "按 500–100 MB 筛选。"},
        {"500", "x", "最大大小须不小于最小大小，或留空表示不限。", "按 500–x MB 筛选。"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.minimum);
        type(minimum, QString::fromUtf8(row.minimum));
        type(maximum, QString::fromUtf8(row.maximum));
        settle();
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), QString::fromUtf8(row.sentence));
        EXPECT_FALSE(start->isEnabled());
        // The sentence appears while the focus stays in the field just typed in: a screen reader says it at once.
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(error);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name), QString::fromUtf8(row.sentence));
        // The last typed text stays in the field and in the model: nothing typed is thrown away.
        EXPECT_EQ(QString::fromStdString(model->scan().minimumFileSize()), QString::fromUtf8(row.minimum));
        // The scope's detail names the range as typed; the error above it says why it is refused.
        EXPECT_TRUE(detail->inspectionText().startsWith(QString::fromUtf8(row.filter)))
            << detail->inspectionText().toStdString();
    }
    type(minimum, QStringLiteral("200"));
    type(maximum, QString());
    settle();
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(view->homeView()->sizeFilterDescription(), QStringLiteral("按不小于 200 MB 筛选。"));
    EXPECT_TRUE(detail->inspectionText().startsWith(QStringLiteral("按不小于 200 MB 筛选。")));
    type(maximum, QStringLiteral("500"));
    settle();
    EXPECT_TRUE(detail->inspectionText().startsWith(QStringLiteral("按 200–500 MB 筛选。")));
}

TEST_F(SpaceCleaningPagesTest, TheCapacityCardShowsOnlyCheckedFigures)
{
    mount(QSize(1200, 800));
    SpaceCleaningCapacityCard *card = view->homeView()->capacityCard();
    EXPECT_EQ(card->line(QStringLiteral("used"))->numberText(), QStringLiteral("300.0"));
    EXPECT_EQ(card->line(QStringLiteral("used"))->unitText(), QStringLiteral("GB"));
    EXPECT_EQ(card->line(QStringLiteral("reclaimable"))->numberText(), QStringLiteral("—"));
    EXPECT_EQ(card->noteText(),
              SpaceCleaningCapacityFigures::noteText(SpaceCleaningCapacityFigures::Note::availableIsFree));
    EXPECT_EQ(card->updatedText(), QStringLiteral("更新于 16:00"));
    // The column's share is its accessibility value, never help text.
    auto *occupancy = card->findChild<QWidget *>(QStringLiteral("space-cleaning-disk-occupancy"));
    ASSERT_NE(occupancy, nullptr);
    const auto occupancyValue = [occupancy] {
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(occupancy);
        return reading != nullptr ? reading->text(QAccessible::Value) : QString();
    };
    EXPECT_EQ(occupancyValue(), QStringLiteral("已用 ") + card->figures().percentageText());
    EXPECT_TRUE(occupancy->accessibleDescription().isEmpty());

    Fixture::setDisk(*model, {100 * G, 200 * G, 150 * G, 50 * G, std::string("数据"), std::nullopt});
    settle();
    EXPECT_EQ(occupancyValue(), QStringLiteral("暂无读数"));
    EXPECT_TRUE(occupancy->accessibleDescription().isEmpty());
    // More available than the total: the total alone stands (it passed its own check); nothing built on the
    // contradictory available figure is drawn.
    EXPECT_EQ(card->line(QStringLiteral("total"))->numberText(), QStringLiteral("100.0"));
    for (const char *line : {"used", "free", "reclaimable", "available"})
        EXPECT_EQ(card->line(QString::fromUtf8(line))->numberText(), QStringLiteral("—")) << line;
    EXPECT_EQ(card->figures().percentageText(), QStringLiteral("—"));
    EXPECT_EQ(card->updatedText(), QStringLiteral("尚未取得读数"));
    EXPECT_EQ(card->headingText(), QStringLiteral("数据"));

    // The legend and the unit line are heard where they are drawn, the legend saying whether the estimate is one.
    const auto heard = [card](const char *identifier) {
        auto *element = card->findChild<QWidget *>(QString::fromUtf8(identifier));
        if (!element || !element->isVisibleTo(card))
            return QStringLiteral("<none>");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(element);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(heard("space-cleaning-disk-legend-free"), QStringLiteral("立即空闲"));
    EXPECT_EQ(heard("space-cleaning-disk-legend-reclaimable"), QStringLiteral("系统可回收估算未提供"));
    EXPECT_EQ(heard("space-cleaning-disk-unit-note"), QStringLiteral("1 GB = 10 亿字节"));
    Fixture::setDisk(*model, {500 * G, 200 * G, 150 * G, 50 * G, std::nullopt, std::nullopt});
    settle();
    EXPECT_EQ(heard("space-cleaning-disk-legend-reclaimable"), QStringLiteral("系统可回收（估算）"));
}

// The card reads the model's df figures: a volume whose file system keeps blocks back for root shows what files
// take and their share of used + available, the figure home, the device page and the Mini show.
TEST_F(SpaceCleaningPagesTest, TheCapacityCardCountsUsedSpaceAsDfDoes)
{
    mount(QSize(1200, 800));
    ZazovoruVoda::DeviceStorageCapacity reading{270'553'174'016, 76'393'541'632, 76'393'541'632, std::nullopt,
                                                std::nullopt};
    reading.reservedForSystem = 270'553'174'016 - 76'393'541'632 - 26'351'738'880;
    model->testing().publishCapacity(1'000'000, reading);
    settle();
    SpaceCleaningCapacityCard *card = view->homeView()->capacityCard();
    EXPECT_EQ(card->line(QStringLiteral("used"))->numberText(), QStringLiteral("26.4"));
    EXPECT_EQ(card->line(QStringLiteral("total"))->numberText(), QStringLiteral("270.6"));
    EXPECT_EQ(card->line(QStringLiteral("available"))->numberText(), QStringLiteral("76.4"));
    EXPECT_EQ(card->figures().percentageText(), QStringLiteral("26%"));
    EXPECT_EQ(reading.space().percent(), 26u);
    saveLightAndDark(
        host.get(), QStringLiteral("capacity-card-root-reserve"), [this] { settle(); }, card);
}

TEST(SpaceCleaningScopeTileReading, TheTileAndItsSwitchTellTheirStateAsTheirValue)
{
    struct Case
    {
        const char *name;
        bool active;
        bool included;
        const char *tileValue;
        const char *switchValue;
    };
    const Case cases[] = {
        {"viewed and included", true, true, "正在查看", "已包含"},
        {"viewed, left out", true, false, "正在查看", "未包含"},
        {"not viewed, included", false, true, "未查看", "已包含"},
        {"neither", false, false, "未查看", "未包含"},
    };
    QWidget host;
    auto *tile = new SpaceCleaningScopeTile(CleaningScopeGroup::media, &host);
    auto *open = tile->findChild<QWidget *>(QStringLiteral("space-cleaning-scope-tile-media"));
    auto *toggle = tile->findChild<QWidget *>(QStringLiteral("space-cleaning-scope-toggle-media"));
    ASSERT_TRUE(open && toggle);
    const auto read = [](QWidget *widget, QAccessible::Text kind) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible != nullptr ? accessible->text(kind) : QString();
    };
    for (const Case &c : cases) {
        SpaceCleaningScopeTile::State state;
        state.custom = true;
        state.active = c.active;
        state.included = c.included;
        tile->setState(state);
        EXPECT_EQ(read(open, QAccessible::Name), QStringLiteral("图片与影音，查看范围说明")) << c.name;
        EXPECT_EQ(read(open, QAccessible::Value), QString::fromUtf8(c.tileValue)) << c.name;
        EXPECT_EQ(read(toggle, QAccessible::Name), QStringLiteral("扫描图片与影音")) << c.name;
        EXPECT_EQ(read(toggle, QAccessible::Value), QString::fromUtf8(c.switchValue)) << c.name;
        EXPECT_TRUE(read(open, QAccessible::Description).isEmpty()) << c.name;
    }
}

TEST_F(SpaceCleaningPagesTest, TheScopeEditorSwitchesTheDraftAndTheTilesFollowIt)
{
    mount(QSize(1200, 900));
    QTest::mouseClick(find<QWidget>("space-cleaning-scope-custom"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::scope);
    EXPECT_NE(find<QWidget>("space-cleaning-scope-editor"), nullptr);
    auto *start = find<WBButton>("space-cleaning-start");
    auto *apply = find<WBButton>("space-cleaning-apply-scope");
    ASSERT_TRUE(start && apply);
    // An empty custom draft: nothing to scan, nothing to save.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    QTest::mouseClick(find<QWidget>("space-cleaning-scope-toggle-media"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->scan().draftScopeGroups().count(CleaningScopeGroup::media));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(view->homeView()->locationCount(), 1);
    // Opening a tile only changes which group is explained.
    QTest::mouseClick(find<QWidget>("space-cleaning-scope-tile-caches"), Qt::LeftButton);
    settle();
    EXPECT_EQ(view->homeView()->activeRange(), CleaningScopeGroup::caches);
    QTest::mouseClick(find<QWidget>("space-cleaning-cancel-scope"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::start);
    EXPECT_EQ(model->scan().scopeChoice(), CleaningScopeChoice::global);
    EXPECT_EQ(view->homeView()->activeRange(), CleaningScopeGroup::caches);
}

// The download card names the folders a scan reads: in a Chinese home without user-dirs.dirs, "~/下载" and
// "~/Downloads" when both exist, "~/Downloads" alone when only it does, never a folder nobody scans.
TEST_F(SpaceCleaningPagesTest, TheDownloadCardNamesTheFoldersTheScanReads)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> made;
        QString shown;
    };
    const Case cases[] = {
        {"both", {"下载", "Downloads"}, QStringLiteral("~/下载 · ~/Downloads")},
        {"english only", {"Downloads"}, QStringLiteral("~/Downloads")},
        {"chinese only", {"下载"}, QStringLiteral("~/下载")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        view.reset();
        host.reset();
        model.reset();
        std::filesystem::remove_all(folder / "home");
        SpaceCleaningServices services = fakeServices();
        for (const char *made : row.made)
            std::filesystem::create_directories(folder / "home" / made);
        services.environment = ZazovoruVoda::SpaceCleaningEnvironment{{"LANG", "zh_CN.UTF-8"}};
        makeModel(std::move(services));
        mount(QSize(1200, 900));
        auto *tile =
            host->findChild<SpaceCleaningScopeTile *>(QStringLiteral("space-cleaning-scope-tile-container-downloads"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->shownPathRow(), row.shown);
        EXPECT_EQ(tile->toolTip(), row.shown);
        if (row.made.size() == 2)
            renderBoth(QStringLiteral("home-downloads-both-folders"));
    }
}

// On the page's own tiles, stacked and tall enough for their paths, each path row is an element speaking what it shows.
TEST_F(SpaceCleaningPagesTest, EveryStackedTilesPathRowIsAnElement)
{
    mount(QSize(1728, 978));
    const auto tiles = host->findChildren<SpaceCleaningScopeTile *>();
    ASSERT_EQ(tiles.size(), 6);
    for (SpaceCleaningScopeTile *tile : tiles) {
        const std::string_view raw = facts(tile->group()).rawValue;
        SCOPED_TRACE(std::string(raw));
        ASSERT_TRUE(tile->showsPathRow());
        const std::string name = "space-cleaning-scope-paths-" + std::string(raw);
        auto *row = find<QWidget>(name.c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->parentWidget(), tile);
        EXPECT_EQ(row->accessibleName(), tile->shownPathRow());
        EXPECT_FALSE(row->accessibleName().isEmpty());
        EXPECT_TRUE(tile->rect().contains(row->geometry()));
    }
}

// Each scope tile's subtitle is an element where the tile draws it, in the stacked tiles of a tall window and in
// the side-by-side ones of a small one: a screen reader reads it as it reads the title.
TEST_F(SpaceCleaningPagesTest, EveryScopeTilesSubtitleIsAnElementWhereItIsDrawn)
{
    for (const QSize area : {QSize(1728, 978), QSize(898, 560)}) {
        SCOPED_TRACE(area.width());
        mount(area);
        const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(host.get(), 1);
        const auto tiles = host->findChildren<SpaceCleaningScopeTile *>();
        ASSERT_EQ(tiles.size(), 6);
        for (SpaceCleaningScopeTile *tile : tiles) {
            const CleaningScopeGroupFacts &groupFacts = facts(tile->group());
            SCOPED_TRACE(std::string(groupFacts.rawValue));
            const std::string name = "space-cleaning-scope-subtitle-" + std::string(groupFacts.rawValue);
            auto *subtitle = find<QWidget>(name.c_str());
            ASSERT_NE(subtitle, nullptr);
            EXPECT_TRUE(subtitle->isVisible());
            EXPECT_EQ(subtitle->parentWidget(), tile);
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(subtitle);
            ASSERT_NE(element, nullptr);
            const QString text = QString::fromUtf8(groupFacts.subtitle.data(), qsizetype(groupFacts.subtitle.size()));
            EXPECT_EQ(element->text(QAccessible::Name), text);
            // The drawn subtitle lies inside the element's rectangle.
            const QRect where(subtitle->mapTo(host.get(), QPoint(0, 0)), subtitle->size());
            const auto drawn = std::find_if(painted.texts.begin(), painted.texts.end(), [&](const auto &each) {
                // The title may begin the subtitle ("桌面", "桌面文件与临时整理").
                return each.widget == tile && text.startsWith(each.text) && !each.text.isEmpty() &&
                       each.text !=
                           QString::fromUtf8(groupFacts.shortTitle.data(), qsizetype(groupFacts.shortTitle.size()));
            });
            ASSERT_NE(drawn, painted.texts.end());
            EXPECT_TRUE(QRectF(where).adjusted(-1, -1, 1, 1).contains(drawn->box.center()))
                << drawn->box.center().x() << "," << drawn->box.center().y();
        }
    }
}

TEST_F(SpaceCleaningPagesTest, ABusyModelDisablesTheStartPagesControls)
{
    model->scan().setScanMode(SpaceCleaningScanMode::largeFiles);
    mount(QSize(1200, 900));
    Fixture::setBusy(*model, true);
    settle();
    for (const char *name : {"space-cleaning-mode-cleanup", "space-cleaning-mode-largeFiles",
                             "space-cleaning-scope-global", "space-cleaning-scope-custom", "space-cleaning-start",
                             "space-cleaning-rules-link", "space-cleaning-large-file-options"}) {
        QWidget *control = find<QWidget>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
    }
    for (const char *name : {"space-cleaning-scope-tile-downloads", "space-cleaning-scope-tile-development"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    Fixture::setBusy(*model, false);
    settle();
    EXPECT_TRUE(find<QWidget>("space-cleaning-start")->isEnabled());
}

TEST_F(SpaceCleaningPagesTest, HeldResultsOfferTheWayBackAndTheScopeEditorHidesIt)
{
    CleaningIDSet recommended;
    std::vector<CleaningItemDisplay> items;
    for (int index = 0; index < 3; ++index) {
        CleaningItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = "item-" + std::to_string(index);
        item.bytes = item.allocatedBytes = 1'000'000;
        item.group = CleaningResultGroup::rebuildable;
        item.isSelectable = true;
        items.push_back(item);
    }
    recommended.insert(items[0].id);
    Fixture::setResults(*model, items, recommended, true, std::nullopt);
    mount(QSize(1200, 900));
    auto *card = find<QWidget>("space-cleaning-previous-results");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    // The card's 132 points come off the height every rule of the page works with.
    EXPECT_DOUBLE_EQ(view->homeView()->layoutMetrics().availableHeight, view->contentRect().height() - 132.0);
    // A screen reader hears what the card draws, each text an element inside it, read before the button; with no
    // date of the last scan there is no date line to hear.
    const auto read = [&](const char *identifier, QAccessible::Text text) {
        auto *element = find<QWidget>(identifier);
        if (!element || !card->isAncestorOf(element) || !element->isVisibleTo(card))
            return QStringLiteral("<none>");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(element);
        return face ? face->text(text) : QStringLiteral("<none>");
    };
    EXPECT_EQ(read("space-cleaning-previous-results-title", QAccessible::Name), QStringLiteral("继续上次的整理"));
    EXPECT_EQ(read("space-cleaning-previous-results-state", QAccessible::Name),
              QStringLiteral("部分结果 · 需重新扫描"));
    EXPECT_EQ(read("space-cleaning-previous-results-date", QAccessible::Name), QStringLiteral("<none>"));
    // The bus carries no value text: each figure follows its name.
    EXPECT_EQ(read("space-cleaning-previous-results-recommended", QAccessible::Name),
              QStringLiteral("建议整理 · 1 项，1 MB"));
    EXPECT_EQ(read("space-cleaning-previous-results-recommended", QAccessible::Value), QStringLiteral("1 MB"));
    EXPECT_EQ(read("space-cleaning-previous-results-other", QAccessible::Name),
              QStringLiteral("其他可复核项目 · 2 项，2 MB"));
    EXPECT_EQ(read("space-cleaning-previous-results-other", QAccessible::Value), QStringLiteral("2 MB"));
    QAccessibleInterface *cardFace = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(cardFace, nullptr);
    ASSERT_GT(cardFace->childCount(), 0);
    EXPECT_EQ(cardFace->child(cardFace->childCount() - 1)->object(),
              find<QWidget>("space-cleaning-previous-results-open"));
    QTest::mouseClick(find<QWidget>("space-cleaning-previous-results-open"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::results);
    Fixture::setScreen(*model, CleaningScreen::scope);
    settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_DOUBLE_EQ(view->homeView()->layoutMetrics().availableHeight, view->contentRect().height());
}

// Wherever the top row ends, the held results' card never stands in view as a strip of its surface under the
// cards: at scroll 0 either none of it or at least its heading line shows, and scrolled to the end it is whole. The
// heights are swept through those where the row is taller than the room the card leaves it (the workbench's first
// window among them).
TEST_F(SpaceCleaningPagesTest, TheHeldResultsCardNeverPeeksAsAStripUnderTheCards)
{
    CleaningItemDisplay item;
    item.id = ZazovoruVoda::Uuid::random();
    item.name = "thumbnails";
    item.bytes = item.allocatedBytes = 4'000'000;
    item.group = CleaningResultGroup::rebuildable;
    item.isSelectable = true;
    Fixture::setResults(*model, {item}, {item.id}, true, std::nullopt);
    for (const int width : {1072, 1400}) {
        int peeked = 0;
        for (int height = 560; height <= 900; height += 3) {
            SCOPED_TRACE(testing::Message() << width << "×" << height);
            mount(QSize(width, height));
            auto *card = find<QWidget>("space-cleaning-previous-results");
            WorkbenchScrollView *scroll = view->homeView()->scrollView();
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(card->isVisible());
            const auto inView = [&] {
                const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
                return (shown & scroll->viewport()->rect()).height();
            };
            const int atTop = inView();
            EXPECT_TRUE(atTop == 0 || atTop >= SpaceCleaningPreviousResultsCard::kLeastPartInView)
                << atTop << " points of the card in view";
            peeked += atTop > 0 && atTop < card->height() ? 1 : 0;
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
            EXPECT_EQ(inView(), card->height()) << "scrolled to the end";
        }
        // A card cut at the foot with its heading in view still shows so.
        EXPECT_GT(peeked, 0) << width;
    }
}

TEST_F(SpaceCleaningPagesTest, TheScanTrackMovesOnlyWhileTheModelAllowsMotion)
{
    mount(QSize(1200, 800));
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    Fixture::setScan(*model, {SpaceCleaningScanPhase::discovering, 10, 0, std::nullopt, 0, 0, 0, 0, "", "", {}});
    model->setWindowVisible(true);
    settle();
    SpaceCleaningProgressTrack *track = view->scanView()->track();
    EXPECT_TRUE(track->isTicking());
    model->setReduceMotion(true);
    settle();
    EXPECT_FALSE(track->isTicking());
    model->setReduceMotion(false);
    model->setSystemReducesMotion(true);
    settle();
    EXPECT_FALSE(track->isTicking());
    model->setSystemReducesMotion(false);
    model->setWindowVisible(false);
    settle();
    EXPECT_FALSE(track->isTicking());
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
}

TEST(SpaceCleaningScopeTileText, PathRowsTryThreeTwoOneThenTruncate)
{
    const QFont font = QApplication::font();
    const std::vector<QString> paths{QStringLiteral("~/Pictures"), QStringLiteral("~/Music"),
                                     QStringLiteral("~/Movies")};
    EXPECT_EQ(SpaceCleaningScopeTile::pathRowText(paths, font, 10000),
              QStringLiteral("~/Pictures · ~/Music · ~/Movies"));
    const double two = QFontMetricsF(font).horizontalAdvance(QStringLiteral("~/Pictures · ~/Music 等 3 处"));
    EXPECT_EQ(SpaceCleaningScopeTile::pathRowText(paths, font, two), QStringLiteral("~/Pictures · ~/Music 等 3 处"));
    const double one = QFontMetricsF(font).horizontalAdvance(QStringLiteral("~/Pictures 等 3 处"));
    EXPECT_EQ(SpaceCleaningScopeTile::pathRowText(paths, font, one), QStringLiteral("~/Pictures 等 3 处"));
    EXPECT_TRUE(SpaceCleaningScopeTile::pathRowText(paths, font, 30).endsWith(QChar(0x2026)));
}

// The path row a stacked tile paints is an element of its own: identified by the group, named by the text the row
// shows, described by every path, over the place the row is drawn, and taking no click from the tile.
TEST(SpaceCleaningScopeTileText, ThePathRowIsAnElementWhereverItIsDrawn)
{
    struct Case
    {
        const char *name;
        CleaningScopeGroup group;
        bool stacked;
        QSize size;
        bool shown;
    };
    const Case cases[] = {
        {"stacked at 112", CleaningScopeGroup::media, true, QSize(360, 112), true},
        {"stacked and narrow", CleaningScopeGroup::caches, true, QSize(120, 140), true},
        {"stacked at 111", CleaningScopeGroup::media, true, QSize(360, 111), false},
        {"side by side", CleaningScopeGroup::media, false, QSize(360, 140), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(c.size + QSize(20, 20));
        auto *tile = new SpaceCleaningScopeTile(c.group, &host);
        SpaceCleaningScopeTile::State state;
        state.stacked = c.stacked;
        tile->setState(state);
        tile->setGeometry(QRect(QPoint(10, 10), c.size));
        host.show();
        QCoreApplication::processEvents();
        const QString raw =
            QString::fromUtf8(facts(c.group).rawValue.data(), qsizetype(facts(c.group).rawValue.size()));
        auto *row = tile->findChild<QWidget *>(QStringLiteral("space-cleaning-scope-paths-") + raw);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isVisible(), c.shown);
        EXPECT_EQ(tile->showsPathRow(), c.shown);
        if (!c.shown)
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(tile->shownPathRow().isEmpty());
        EXPECT_EQ(accessible->text(QAccessible::Name), tile->shownPathRow());
        EXPECT_EQ(accessible->text(QAccessible::Description), tile->toolTip());
        const QRectF drawn = tile->pathRowRect();
        EXPECT_LE(std::abs(row->geometry().left() - drawn.left()), 0.5);
        EXPECT_LE(std::abs(row->geometry().top() - drawn.top()), 0.5);
        EXPECT_LE(std::abs(row->geometry().width() - drawn.width()), 1.0);
        EXPECT_LE(std::abs(row->geometry().height() - drawn.height()), 1.0);
        EXPECT_TRUE(tile->rect().contains(row->geometry()));
        int opened = 0;
        QObject::connect(tile, &SpaceCleaningScopeTile::openRequested, [&opened] { ++opened; });
        // Through the window, as the pointer would: the click goes to whatever lies under the row.
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, row->mapTo(&host, row->rect().center()));
        EXPECT_EQ(opened, 1);
    }
    // Narrow, the caches row names its first path with the count, or that path truncated.
    QWidget host;
    auto *tile = new SpaceCleaningScopeTile(CleaningScopeGroup::caches, &host);
    SpaceCleaningScopeTile::State stacked;
    stacked.stacked = true;
    tile->setState(stacked);
    tile->setGeometry(0, 0, 120, 140);
    host.resize(140, 160);
    host.show();
    QCoreApplication::processEvents();
    auto *row = tile->findChild<QWidget *>(QStringLiteral("space-cleaning-scope-paths-caches"));
    ASSERT_NE(row, nullptr);
    const QString spoken = row->accessibleName();
    EXPECT_TRUE(spoken.contains(QStringLiteral(" 等 ")) || spoken.endsWith(QChar(0x2026))) << spoken.toStdString();
}

TEST_F(SpaceCleaningPagesTest, TheScanPageFollowsThePhaseAndTheWidthStep)
{
    mount(QSize(760 + 48, 800));
    Fixture::setScan(*model, {SpaceCleaningScanPhase::discovering, 12345, 0, std::nullopt, 3, 4096, 0, 0, "", "", {}});
    settle();
    SpaceCleaningScanView *scan = view->scanView();
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->layoutMetrics().twoColumns);
    EXPECT_FALSE(scan->ringPercentText());
    EXPECT_EQ(scan->ringValueText(), QStringLiteral("正在发现项目，总量尚未确定"));
    EXPECT_EQ(scan->titleText(), QStringLiteral("正在发现项目"));
    // The counts group their digits as the current locale does.
    const std::pair<QLocale, QString> grouped[] = {
        {QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("12,345")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("12.345")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("12\u202f345")},
        {QLocale::c(), QStringLiteral("12,345")},
    };
    for (const auto &[locale, text] : grouped)
        EXPECT_EQ(SpaceCleaningScanView::groupedCount(12345, locale), text) << locale.name().toStdString();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SpaceCleaningScanView::groupedCount(12345), QStringLiteral("12.345")) << "the current locale";
    QLocale::setDefault(saved);
    EXPECT_FALSE(scan->track()->fraction());

    Fixture::setScan(*model,
                     {SpaceCleaningScanPhase::verifying, 20, 5, 1000, 3, 4096, 3, 12, "~/Downloads", "a.iso", {}});
    settle();
    EXPECT_EQ(scan->ringPercentText(), QStringLiteral("<1%"));
    EXPECT_EQ(scan->ringValueText(), QStringLiteral("<1%，项目核验进度"));
    ASSERT_TRUE(scan->track()->fraction());
    EXPECT_DOUBLE_EQ(*scan->track()->fraction(), 0.005);
    // The ring tells the same reading as its value, never as help text.
    scan->grab();
    auto *ring = scan->findChild<QWidget *>(QStringLiteral("space-cleaning-scan-progress"));
    ASSERT_NE(ring, nullptr);
    QAccessibleInterface *ringReading = QAccessible::queryAccessibleInterface(ring);
    ASSERT_NE(ringReading, nullptr);
    EXPECT_EQ(ringReading->text(QAccessible::Name), QStringLiteral("扫描进度，<1%，项目核验进度"));
    EXPECT_EQ(ringReading->text(QAccessible::Value), QStringLiteral("<1%，项目核验进度"));
    EXPECT_TRUE(ring->accessibleDescription().isEmpty());
    // The counters and the steps read their figure and status as their value after their label, not as help text.
    const std::pair<const char *, QString> readings[] = {
        {"space-cleaning-scan-checked", QStringLiteral("20")},
        {"space-cleaning-scan-scopes", QStringLiteral("3 / 12")},
        {"space-cleaning-scan-phase-0", QStringLiteral("已完成")},
        {"space-cleaning-scan-phase-1", QStringLiteral("进行中")},
        {"space-cleaning-scan-phase-2", QStringLiteral("汇总可复核内容")},
    };
    for (const auto &[identifier, reading] : readings) {
        auto *element = scan->findChild<QWidget *>(QString::fromUtf8(identifier));
        ASSERT_NE(element, nullptr) << identifier;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(element);
        ASSERT_NE(accessible, nullptr) << identifier;
        EXPECT_EQ(accessible->text(QAccessible::Value), reading) << identifier;
        EXPECT_TRUE(element->accessibleDescription().isEmpty()) << identifier;
    }

    host->resize(759 + 48, 800);
    view->resize(759 + 48, 800);
    settle();
    EXPECT_FALSE(scan->layoutMetrics().twoColumns);
    // Stopping asks the running scan to end; the page stays until the model leaves the screen.
    Fixture::setBusy(*model, true);
    QTest::mouseClick(scan->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(model->cancellation()->isCancelled());
    EXPECT_TRUE(model->message());
    EXPECT_TRUE(scan->stopButton()->isEnabled());
    Fixture::setBusy(*model, false);
}

// A screen reader hears what the scan page draws: its heading, the note, the place being read, the recent paths'
// header and each recent row (the newest first, "~" named by itself) or the placeholder, the explanation and the
// reassurance before the stop button; the pointer finds the whole directory and each whole path as help.
TEST_F(SpaceCleaningPagesTest, TheScanPageReadsItsDrawnTextsAndHelpsOverThePaths)
{
    mount(QSize(1200, 800));
    Fixture::setScan(*model, {SpaceCleaningScanPhase::discovering, 10, 0, std::nullopt, 0, 0, 0, 0, "", "", {}});
    settle();
    SpaceCleaningScanView *scan = view->scanView();
    ASSERT_NE(scan, nullptr);
    const auto heard = [scan](const QString &identifier, QAccessible::Text text = QAccessible::Name) {
        auto *element = scan->findChild<QWidget *>(identifier);
        if (!element || !element->isVisibleTo(scan))
            return QStringLiteral("<none>");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(element);
        return face ? face->text(text) : QStringLiteral("<none>");
    };
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-title")), QStringLiteral("正在发现项目"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-title"), QAccessible::Description),
              QStringLiteral("常规扫描 · 全局范围"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-note")),
              QStringLiteral("统计随扫描更新，文件用途、实际占用与保护状态以核验后的结果为准。"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-place")), QStringLiteral("正在确认可访问的目录…"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-place"), QAccessible::Description),
              QStringLiteral("等待目录返回"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-paths-header")), QStringLiteral("最近检查的路径"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-paths-placeholder")), QStringLiteral("正在读取扫描范围"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-recent-0")), QStringLiteral("<none>"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-explanation"), QAccessible::Description),
              QStringLiteral("这里仅展示最近的采样位置；完整项目、覆盖情况与保留规则将在扫描结束后显示。"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-reassurance")), QStringLiteral("扫描不会移动或删除文件"));
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(
        scan->findChild<QWidget *>(QStringLiteral("space-cleaning-scan-actions")));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), 2);
    EXPECT_EQ(bar->child(1)->object(), scan->stopButton()) << "the reassurance is heard before the button";

    const std::string directory = "~/.cache/pip/http/" + std::string(200, 'd');
    Fixture::setScan(*model, {SpaceCleaningScanPhase::discovering,
                              1532,
                              0,
                              std::nullopt,
                              12,
                              3'400'000'000,
                              1,
                              6,
                              directory,
                              "0c1d.body",
                              {"~/.cache/pip/http/4f", "~/Downloads", "~"}});
    settle();
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-place")), QString::fromStdString(directory));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-place"), QAccessible::Description),
              QStringLiteral("0c1d.body"));
    EXPECT_EQ(heard(QStringLiteral("space-cleaning-scan-paths-placeholder")), QStringLiteral("<none>"));
    const std::pair<const char *, QString> rows[] = {
        {"space-cleaning-scan-recent-0", QStringLiteral("4f，~/.cache/pip/http/4f")},
        {"space-cleaning-scan-recent-1", QStringLiteral("Downloads，~/Downloads")},
        {"space-cleaning-scan-recent-2", QStringLiteral("~")},
        {"space-cleaning-scan-recent-3", QStringLiteral("<none>")},
    };
    for (const auto &[identifier, reading] : rows)
        EXPECT_EQ(heard(QString::fromUtf8(identifier)), reading) << identifier;

    // The help the pointer finds: the whole path over a row, the whole directory over its cut line.
    const auto helpOver = [scan](const char *identifier) {
        auto *element = scan->findChild<QWidget *>(QString::fromUtf8(identifier));
        QWidget *body = element->parentWidget();
        const QPoint point = element->geometry().center();
        QHelpEvent help(QEvent::ToolTip, point, body->mapToGlobal(point));
        QApplication::sendEvent(body, &help);
        const QString text = help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    };
    EXPECT_EQ(helpOver("space-cleaning-scan-recent-1"), QStringLiteral("~/Downloads"));
    EXPECT_EQ(helpOver("space-cleaning-scan-place"), QString::fromStdString(directory));
    EXPECT_EQ(helpOver("space-cleaning-scan-note"), QString());
}

// ===== pictures =====

std::vector<CleaningItemDisplay> someResults(CleaningIDSet &recommended)
{
    std::vector<CleaningItemDisplay> items;
    for (int index = 0; index < 4; ++index) {
        CleaningItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = "cache-" + std::to_string(index);
        item.bytes = item.allocatedBytes = std::uint64_t(index + 1) * 300'000'000;
        item.group = index < 2 ? CleaningResultGroup::rebuildable : CleaningResultGroup::review;
        item.isSelectable = true;
        if (index < 2)
            recommended.insert(item.id);
        items.push_back(item);
    }
    return items;
}

TEST_F(SpaceCleaningPagesTest, RendersOfEachState)
{
    mount(QSize(1248, 860));
    renderBoth(QStringLiteral("home-wide"));

    Fixture::setDisk(*model, {994'662'584'320, 412'300'000'000, 400'000'000'000, 12'300'000'000, std::string("系统盘"),
                              Date::fromUnixSeconds(1767254400)});
    model->scan().setScanMode(SpaceCleaningScanMode::largeFiles);
    model->scan().setMinimumFileSize("abc");
    settle();
    renderBoth(QStringLiteral("home-large-files-invalid"));

    model->scan().setMinimumFileSize("100");
    model->scan().setScanMode(SpaceCleaningScanMode::cleanup);
    model->scan().openScopeEditor(true);
    model->scan().setDraftScopeGroup(CleaningScopeGroup::downloads, true);
    model->scan().setDraftScopeGroup(CleaningScopeGroup::development, true);
    std::filesystem::create_directories(folder / "home" / "Projects" / "site");
    model->scan().addScanDirectories(
        {ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "Projects" / "site").string(), true)});
    settle();
    renderBoth(QStringLiteral("scope-editor"));
    model->scan().cancelScopeEditor();

    CleaningIDSet recommended;
    Fixture::setResults(*model, someResults(recommended), recommended, true, Date::fromUnixSeconds(1767250000));
    settle();
    renderBoth(QStringLiteral("home-previous-results"));

    host->resize(720, 900);
    view->resize(720, 900);
    settle();
    renderBoth(QStringLiteral("home-stacked"));

    host->resize(1248, 860);
    view->resize(1248, 860);
    Fixture::setScan(*model, {SpaceCleaningScanPhase::discovering,
                              1532,
                              0,
                              std::nullopt,
                              12,
                              3'400'000'000,
                              1,
                              6,
                              "~/.cache/pip/http",
                              "4f/9a/0c1d.body",
                              {"~/.cache/pip/http/4f", "~/Downloads", "~"}});
    Fixture::setMessage(*model, std::string("正在停止扫描，已检查内容会保留供查看。"));
    settle();
    renderBoth(QStringLiteral("scan-discovering"));
    Fixture::setMessage(*model, std::nullopt);
    Fixture::setScan(*model, {SpaceCleaningScanPhase::verifying,
                              20480,
                              427,
                              1000,
                              96,
                              12'000'000'000,
                              5,
                              6,
                              "~/Downloads",
                              "ubuntu-24.04-desktop-amd64.iso",
                              {}});
    settle();
    renderBoth(QStringLiteral("scan-verifying"));

    Fixture::setProcessing(*model, 3, 8, "~/Downloads/ubuntu-24.04-desktop-amd64.iso");
    settle();
    renderBoth(QStringLiteral("processing"));

    Fixture::setScreen(*model, CleaningScreen::start);
    Fixture::setDialog(*model, CleaningDialog::rules());
    Fixture::setReconcilingHistory(*model, true);
    settle();
    renderBoth(QStringLiteral("rules-subpage"));
}

// The stop bar's note is a small secondary text that wraps onto a second line in a narrow page instead of losing its
// middle, beside "停止后续处理".
TEST_F(SpaceCleaningPagesTest, TheStopNoteWrapsWholeBesideItsButton)
{
    for (const int width : {1200, 400}) {
        SCOPED_TRACE(width);
        SpaceCleaningPageActions actions;
        actions.cancelProcessing = [] {};
        mountPage(QSize(width, 800), std::move(actions), pageEnvironment(true));
        Fixture::setProcessing(*model, 3, 8, "~/Downloads/ubuntu-24.04-desktop-amd64.iso");
        settle();
        auto *stop = find<QWidget>("space-cleaning-cancel-processing");
        ASSERT_NE(stop, nullptr);
        WBText *note = nullptr;
        for (WBText *text : stop->parentWidget()->findChildren<WBText *>())
            if (text->text() == QStringLiteral("停止后保留已完成的操作，其余项目不会继续处理。"))
                note = text;
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->role(), WBText::Role::secondary);
        EXPECT_EQ(note->font().pixelSize(), 11);
        const int lines = note->height() / note->fontMetrics().lineSpacing();
        const bool fits = note->fontMetrics().horizontalAdvance(note->text()) <= note->width();
        EXPECT_EQ(lines, fits ? 1 : 2) << "the note shows all its words on at most two lines";
        EXPECT_LE(note->geometry().right(), stop->geometry().left()) << "the note stands before the button";
    }
}

// A screen reader on the processing page hears what the page draws: the headings, the item being processed (whole,
// where the box cuts its middle, or the placeholder while there is none yet) and the counter, each its own element.
TEST_F(SpaceCleaningPagesTest, TheProcessingPageReadsItsHeadingsItemAndCounter)
{
    mount(QSize(1200, 800));
    const std::string longItem = "~/Downloads/" + std::string(300, 'a') + ".iso";
    Fixture::setProcessing(*model, 3, 8, longItem);
    settle();
    auto *page = find<QWidget>("space-cleaning-processing");
    ASSERT_NE(page, nullptr);
    const auto read = [&](const char *identifier) {
        auto *element = find<QWidget>(identifier);
        if (!element || !page->isAncestorOf(element) || !element->isVisibleTo(page))
            return QStringLiteral("<none>");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(element);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(read("space-cleaning-processing-eyebrow"), QStringLiteral("处理所选项目"));
    EXPECT_EQ(read("space-cleaning-processing-title"), QStringLiteral("正在安全处理所选项目"));
    EXPECT_EQ(read("space-cleaning-processing-note"), QStringLiteral("每项操作前，重新核对文件与保护状态。"));
    EXPECT_EQ(read("space-cleaning-processing-item"), QString::fromStdString(longItem));
    EXPECT_EQ(read("space-cleaning-processing-count"), QStringLiteral("已处理 3 / 8 项"));

    Fixture::setProcessing(*model, 0, 0, "");
    settle();
    EXPECT_EQ(read("space-cleaning-processing-item"), QStringLiteral("正在准备处理项目"));
    EXPECT_EQ(read("space-cleaning-processing-count"), QStringLiteral("已处理 0 / 0 项"));
}

// The rules link is a link: the row's 11-point font in the accent of the look shown, following a change of look.
TEST_F(SpaceCleaningPagesTest, TheRulesLinkIsAnAccentLinkInTheRowsFont)
{
    mount(QSize(1200, 800));
    for (const bool light : {true, false, true}) {
        SCOPED_TRACE(light);
        look(light);
        auto *link = find<WBButton>("space-cleaning-rules-link");
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(link->label().color);
        EXPECT_EQ(*link->label().color, WorkbenchEnvironment::paletteOf(link).accent());
        ASSERT_TRUE(link->label().font);
        EXPECT_EQ(link->label().font->pixelSize(), 11);
        EXPECT_EQ(link->label().text, QStringLiteral("覆盖范围与保留规则"));
    }
}

// The reconciliation strip is as wide as its text and stop button with 10 points on each side, no wider.
TEST_F(SpaceCleaningPagesTest, TheReconciliationStripHugsItsTextAndStopButton)
{
    SpaceCleaningPageActions actions;
    actions.cancelHistoryReconciliation = [] {};
    mountPage(QSize(1200, 800), std::move(actions), pageEnvironment(true));
    Fixture::setReconcilingHistory(*model, true);
    settle();
    WBButton *stop = nullptr;
    for (WBButton *button : host->findChildren<WBButton *>())
        if (button->text() == QStringLiteral("停止核对") && button->isVisibleTo(host.get()))
            stop = button;
    ASSERT_NE(stop, nullptr);
    QWidget *strip = stop->parentWidget();
    EXPECT_EQ(strip->height(), 24);
    EXPECT_EQ(strip->width() - 1 - stop->geometry().right(), 10);
    EXPECT_EQ(stop->width(), stop->sizeHint().width()) << "the button keeps its own width";
    WBText *text = strip->findChild<WBText *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->geometry().left(), 10);
    const int drawn = text->fontMetrics().horizontalAdvance(text->text());
    EXPECT_LE(stop->geometry().left() - (text->geometry().left() + drawn), 8 + 2) << "spacing 8 between the two";
}

TEST(SpaceCleaningApertureRender, TheStillFrameInBothLooks)
{
    for (const bool light : {true, false}) {
        QWidget host;
        host.resize(600, 280);
        auto *aperture = new SpaceCleaningAperture(&host);
        aperture->setGeometry(host.rect());
        aperture->setScanning(true);
        // It decorates only: assistive technology does not meet it, shown as it is.
        host.show();
        ASSERT_TRUE(aperture->isVisible());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(aperture);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().invisible);
        EXPECT_FALSE(face->state().focusable);
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(&host, appearance, light);
        const QImage image =
            KitRender::grabOnBackdropAndSave(&host, QStringLiteral("space-cleaning-aperture"), appearance, light);
        // The still frame draws its cards: the centre card's body differs from the backdrop at its corner.
        EXPECT_NE(KitRender::pixelAt(image, QPointF(300, 140)), KitRender::pixelAt(image, QPointF(4, 4)));
    }
}

} // namespace SpaceCleaningPagesTestCases
