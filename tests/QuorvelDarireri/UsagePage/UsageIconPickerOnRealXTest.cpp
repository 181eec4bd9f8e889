// The card icon picker's "选择本地图片" on a real X server (Xvfb with openbox, a session of this test's own): the
// picker in a shown window over the card display model with the real chooser, its panel opened by a real click,
// the button pressed by the pointer or by Space through the X server. The open dialog must show and stay once the
// panel has gone, and a path typed into it brings the picture in as the card's icon. Runs on the xcb platform in
// the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>

namespace QuorvelDarireri {
namespace UsageIconPickerOnRealXTestCases {

using TestSupport::processUntil;
using TestSupport::xdotool;
using ZazovoruVoda::UsageCardIcon;

bool clickAt(const QWidget &widget)
{
    const QPoint global = widget.mapToGlobal(widget.rect().center());
    // A move onto the place the pointer already is never ends under --sync.
    if (QCursor::pos() != global && !xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                              QString::number(global.x()), QString::number(global.y())}))
        return false;
    return xdotool({QStringLiteral("click"), QStringLiteral("1")}).has_value();
}

/// The shown top-level holding the panel's "选择本地图片", if the panel is open.
WBButton *shownChooseButton()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (auto *button = top->findChild<WBButton *>(QStringLiteral("qz.usage.icon.choose"));
                button && button->isVisible())
                return button;
    return nullptr;
}

/// Whether the X server shows a window titled `title`, as another client sees it.
bool serverShows(const QString &title)
{
    const std::optional<QString> found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("^") + title + '$'});
    return found.has_value() && !found->isEmpty();
}

QFileDialog *shownDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(UsageIconPickerOnRealX, ChoosingALocalPictureOpensTheDialogAndTheTypedPathBecomesTheIcon)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path picture = folder.path() / "pick.png";
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    }
    struct Case
    {
        const char *name;
        std::function<bool(WBButton &)> press;
    };
    const Case cases[] = {
        {"pointer", [](WBButton &button) { return clickAt(button); }},
        {"Space",
         [](WBButton &button) {
             button.setFocus(Qt::TabFocusReason);
             return processUntil([&] { return button.hasFocus(); }) &&
                    xdotool({QStringLiteral("key"), QStringLiteral("space")}).has_value();
         }},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QtFileChooser chooser;
        UsagePresentationModel model(folder.path() / ("Workbench-" + std::to_string(++run)), &chooser);
        QWidget window;
        window.setWindowTitle(QStringLiteral("配置用量"));
        window.resize(520, 420);
        auto *column = new QVBoxLayout(&window);
        auto *picker = new UsageIconPicker(UsageCardIcon::automatic(), {}, &model, [&model](const UsageCardIcon &icon) {
            const std::optional<QImage> image = model.iconImage(icon);
            return image ? QPixmap::fromImage(*image) : QPixmap();
        });
        column->addWidget(picker, 0, Qt::AlignTop | Qt::AlignLeft);
        column->addStretch(1);
        window.show();
        ASSERT_TRUE(processUntil([&] { return window.isActiveWindow() && picker->button()->isVisible(); }));

        ASSERT_TRUE(clickAt(*picker->button()));
        ASSERT_TRUE(processUntil([] { return shownChooseButton() != nullptr; })) << "the panel never opened";
        QPointer<WBButton> choose = shownChooseButton();
        ASSERT_TRUE(processUntil([&] { return choose && choose->window()->isActiveWindow(); }));
        ASSERT_TRUE(c.press(*choose));

        // The panel goes, and the dialog stands on the window the picker is in.
        EXPECT_TRUE(processUntil([&] {
            return !picker->showingChoices() && shownChooseButton() == nullptr && shownDialog() != nullptr &&
                   serverShows(QStringLiteral("选择卡片图标"));
        })) << "no open dialog after the panel closed";
        QFileDialog *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择卡片图标"));
        EXPECT_EQ(dialog->parentWidget(), &window);

        // The keys are the dialog's: the typed path and Return pick the picture.
        ASSERT_TRUE(processUntil([&] { return dialog->isActiveWindow(); }));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                             QString::fromStdString(picture.string())})
                        .has_value());
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}).has_value());
        EXPECT_TRUE(processUntil([&] { return picker->selection().kind() == UsageCardIcon::Kind::image; }))
            << "the picked picture never became the icon";
        EXPECT_TRUE(processUntil([] { return shownDialog() == nullptr; }));
        if (picker->selection().kind() == UsageCardIcon::Kind::image)
            EXPECT_EQ(model.iconImage(picker->selection())->size(), QSize(24, 16));
        chooser.cancel();
    }
}

} // namespace UsageIconPickerOnRealXTestCases
} // namespace QuorvelDarireri
