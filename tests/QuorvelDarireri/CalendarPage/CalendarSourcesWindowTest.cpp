// The calendar sources page with its calendar list open, in the workbench window at the two window sizes the
// program names (the compact 900 × 620 and the standard 1120 × 758): the page scrolls in the window's page area,
// and everything of the open list can be read there, the search field below the connection's status line, each
// account heading whole and the calendar rows in the list's viewport, in every frame of its opening as at rest.
// Renders in both looks.
#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLabel.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include <QVariantAnimation>
#include <utility>
#include <vector>

namespace CalendarSourcesWindowTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::WorkbenchSceneFixture;

class CalendarSourcesWindowTest : public CalendarTesting::CalendarModelFixture
{
};

/// `widget`'s rectangle in `in`'s coordinates.
QRect rectIn(const QWidget *widget, const QWidget *in)
{
    return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size());
}

TEST_F(CalendarSourcesWindowTest, TheOpenListReadsWholeAtBothWindowSizes)
{
    // The calendars a fresh desktop's calendar store holds: a personal calendar on this computer and the
    // contacts' birthdays.
    system->sources = {{"personal", "个人", "在此计算机上"}, {"birthdays", "生日和纪念日", "联系人"}};
    auto model = makeModel();
    settle();
    connectAll(*model);
    auto module = std::make_shared<CalendarModule>(std::shared_ptr<CalendarModel>(std::move(model)));
    struct Size
    {
        const char *name;
        QSize size;
    };
    for (const Size window : {Size{"900x620", QSize(900, 620)}, Size{"1120x758", QSize(1120, 758)}}) {
        SCOPED_TRACE(window.name);
        Workbench workbench(WorkbenchModules{.calendar = module}, window.size);
        workbench.model.navigate(ZazovoruVoda::WorkbenchRoute::calendar);
        QCoreApplication::processEvents();
        module->model().openSources(false);
        QCoreApplication::processEvents();
        auto *sources = workbench.root->findChild<CalendarSourcesPage *>();
        ASSERT_NE(sources, nullptr);
        sources->setCalendarsExpanded(true);
        // The list grows open as a person sees it; the test holds the growth and steps it frame by frame.
        QVariantAnimation *opening = sources->disclosureAnimation();
        ASSERT_NE(opening, nullptr);
        opening->pause();
        const auto settleLayout = [] {
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
        };
        settleLayout();
        auto *list = sources->findChild<WorkbenchScrollView *>(QStringLiteral("calendar-source-list"));
        auto *search = sources->findChild<WBSearchField *>(QStringLiteral("calendar-source-search"));
        auto *block = sources->findChild<QWidget *>(QStringLiteral("calendar-source-list-block"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(search, nullptr);
        ASSERT_NE(block, nullptr);
        const WBSettingRow *calendarRow = nullptr;
        for (const WBSettingRow *row : sources->findChildren<WBSettingRow *>())
            if (row->subtitle().startsWith(QStringLiteral("已连接 · 显示")))
                calendarRow = row;
        ASSERT_NE(calendarRow, nullptr);
        // What the open block holds stands where it stands at rest, whatever part of it is uncovered yet: the
        // search field below the connection's status line at its own height, and every heading and calendar row of
        // the list whole in the list's viewport.
        const auto expectOpenGeometry = [&] {
            QWidget *content = list->parentWidget();
            EXPECT_EQ(content->parentWidget(), block);
            EXPECT_EQ(content->pos(), QPoint(0, 0)) << "the block shows the top of what it holds";
            EXPECT_GE(content->height(), content->sizeHint().height());
            EXPECT_GE(rectIn(search, sources).top(), rectIn(calendarRow->textBlock(), sources).bottom())
                << "the search field lies over the status line";
            EXPECT_GE(search->height(), search->sizeHint().height());
            EXPECT_EQ(list->height(), CalendarSourcesPage::listHeight(2, 2));
            const QRect viewport = rectIn(list->viewport(), sources);
            EXPECT_GE(viewport.top(), rectIn(search, sources).bottom());
            int headings = 0;
            for (const CalendarPageLabel *label : list->widget()->findChildren<CalendarPageLabel *>()) {
                const QRect shown = rectIn(label, sources);
                EXPECT_TRUE(viewport.contains(shown)) << label->text().toStdString() << " is cut";
                EXPECT_GE(label->height(), label->fontMetrics().height()) << label->text().toStdString();
                headings +=
                    label->text() == QStringLiteral("联系人") || label->text() == QStringLiteral("在此计算机上");
            }
            EXPECT_EQ(headings, 2);
            const auto rows = list->widget()->findChildren<QWidget *>(QStringLiteral("calendar-source-row"));
            ASSERT_EQ(rows.size(), 2);
            for (const QWidget *row : rows)
                EXPECT_TRUE(viewport.contains(rectIn(row, sources))) << "a calendar row is out of sight";
        };
        // Frames of the 0.16 s growth, from about 5 points open to nearly whole: each uncovers the block as far as
        // the growth has come, and shows there the top of the open list.
        struct Frame
        {
            const char *name;
            int milliseconds;
        };
        std::vector<std::pair<int, QImage>> frames;
        for (const Frame frame : {Frame{"about 5 points open", 20}, Frame{"a quarter of the way", 55},
                                  Frame{"half way", 80}, Frame{"nearly open", 140}}) {
            SCOPED_TRACE(frame.name);
            opening->setCurrentTime(frame.milliseconds);
            settleLayout();
            ASSERT_EQ(sources->disclosureAnimation(), opening) << "the growth ended early";
            const int open = opening->currentValue().toInt();
            ASSERT_GT(open, 0);
            ASSERT_LT(open, block->sizeHint().height());
            EXPECT_EQ(block->height(), open) << "the block is uncovered as far as the growth has come";
            expectOpenGeometry();
            frames.emplace_back(open, block->grab().toImage());
        }
        opening->setCurrentTime(opening->duration());
        ASSERT_TRUE(TestSupport::processUntil([&] { return sources->disclosureAnimation() == nullptr; }));
        settleLayout();
        // At rest the open block keeps the room it asks for.
        EXPECT_GE(block->height(), block->sizeHint().height());
        expectOpenGeometry();
        const QImage open = block->grab().toImage();
        for (const auto &[height, picture] : frames)
            EXPECT_EQ(picture, open.copy(0, 0, open.width(), picture.height()))
                << "the frame " << height << " points open is not the top of the open list";
        // And the page area scrolls to all of it.
        QWidget *canvas = sources->parentWidget();
        while (canvas != nullptr && canvas->objectName() != QStringLiteral("workbench-page-top"))
            canvas = canvas->parentWidget();
        ASSERT_NE(canvas, nullptr) << "the page scrolls in the window's page area";
        EXPECT_GE(canvas->height(), rectIn(block, canvas).bottom());
        TestSupport::renderPageInBothLooks(workbench.root.get(), QStringLiteral("calendar"),
                                           QStringLiteral("calendar-sources-open-") + QString::fromLatin1(window.name),
                                           settleLayout);
    }
}

} // namespace CalendarSourcesWindowTestCases
