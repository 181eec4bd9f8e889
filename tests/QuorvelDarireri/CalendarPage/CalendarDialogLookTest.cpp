// The calendar's dialogs read the look the window shows when they open, as the workbench opens them: the look is
// set first, then the dialog is built on its own and adopted by the modal host. Every title, label, field and the
// selected deadline segment must read the current look in all six looks; pictures of the editor in 墨金 and a light
// look go to renders/calendar-editor.
#include "QuorvelDarireri/CalendarPage/CalendarDialogsFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"

#include <QPainter>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::CalendarTesting;

namespace CalendarDialogLookTestCases {

class CalendarDialogLookTest : public CalendarDialogsFixture
{
protected:
    void applyLook(const DialogLookProbe::Look &look)
    {
        WorkbenchEnvironmentValues values;
        values.appearance = look.appearance;
        values.systemLight = look.light;
        WorkbenchEnvironment::apply(window.get(), values);
        pump();
    }

    QImage renderWindow(const QString &name, const DialogLookProbe::Look &look)
    {
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/calendar-editor");
        QDir().mkpath(output);
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        QColor page = DialogLookProbe::paletteOf(look).background();
        image.fill(page);
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        QuorvelDarireri::writeReviewPicture(image, output + QLatin1Char('/') + name + QLatin1Char('-') +
                                                       QLatin1String(look.name) + QStringLiteral(".png"));
        return image;
    }
};

TEST_F(CalendarDialogLookTest, TheEditorOpenedInALookReadsThatLook)
{
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        applyLook(look);
        model->beginNewEntry(std::nullopt);
        pump();
        auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(host->topmostContent(), editor);

        const ThemePalette palette = DialogLookProbe::paletteOf(look);
        const std::vector<DialogLookProbe::ShownText> texts = DialogLookProbe::shownTexts(editor);
        bool sawTitle = false;
        bool sawSaveTo = false;
        for (const DialogLookProbe::ShownText &text : texts) {
            sawTitle |= text.what.contains(QStringLiteral("“新建”"));
            sawSaveTo |= text.what.contains(QStringLiteral("保存到"));
            EXPECT_GE(DialogLookProbe::contrast(DialogLookProbe::over(text.colour, palette.background()),
                                                palette.background()),
                      3.0)
                << text.what.toStdString() << " in " << text.colour.name().toStdString();
        }
        EXPECT_TRUE(sawTitle) << "the title is a label of the dialog";
        EXPECT_TRUE(sawSaveTo);

        auto *none = editor->findChild<WBButton *>(QStringLiteral("qz.calendar.editor.mode.none"));
        ASSERT_NE(none, nullptr);
        ASSERT_TRUE(none->label().color.has_value());
        EXPECT_EQ(*none->label().color, palette.ink()) << "the selected segment reads the look's ink";

        if (look.appearance == ZazovoruVoda::DarireriAppearance::dark ||
            look.appearance == ZazovoruVoda::DarireriAppearance::mistJade)
            renderWindow(QStringLiteral("editor-opened-in-look"), look);

        model->dismissEditor();
        pump();
        ASSERT_EQ(host->topmostContent(), nullptr);
    }
}

// Read off the picture, as a person sees it: every text of the editor against what lies behind it, and its lists
// (the date's year, month and day, 保存到) opened, in all six looks.
TEST_F(CalendarDialogLookTest, EveryTextAndEveryListOfTheEditorReadsAgainstWhatLiesBehindIt)
{
    QStringList unreadable;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        SCOPED_TRACE(look.name);
        applyLook(look);
        model->beginNewEntry(std::nullopt);
        pump();
        auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
        ASSERT_NE(editor, nullptr);
        const QString where = QStringLiteral("新建 in ") + QLatin1String(look.name);
        unreadable << DialogLookProbe::unreadableTexts(
            window.get(), renderWindow(QStringLiteral("editor-read-in-look"), look), where);
        unreadable << DialogLookProbe::unreadableListTexts(editor, where);
        model->dismissEditor();
        pump();
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();
}

} // namespace CalendarDialogLookTestCases
