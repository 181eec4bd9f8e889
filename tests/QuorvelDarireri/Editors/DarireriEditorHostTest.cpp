// The card host: presenting cards beside their anchor, close requests, clicks on the launcher, the keys it hands
// to the open card, the launcher's menus and the keyboard help overlay.
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingFormSources.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/BindingTargetSources.h"
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"
#include "QuorvelDarireri/Editors/BindingTypeRow.h"
#include "QuorvelDarireri/Editors/DarireriEditorCardSetup.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Editors/KeyboardHelpCard.h"
#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Editors/WebVariableForm.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeBindingTargetChoice.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::editorTarget;
using QuorvelDarireriTests::FakeBindingTargetChoice;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

namespace DarireriEditorHostTestCases {

namespace {

/// Counts the presses that reach it, so a swallowed click can be told from a passed one.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // Accepting the press stops it here, where plain QWidget would ignore it and pass it to its
    // parent. The anchors are plain child widgets, so a press on one of them propagates up and is
    // counted here too.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// Stands in for the disk, dialog and icon work of a binding form by writing the name of the
// requested step to a log. The log belongs to the fixture, so a test can still read it after the
// form and its sources are gone.
class FakeSources : public BindingTargetSources
{
public:
    explicit FakeSources(std::vector<std::string> &log) : m_log(log) {}
    void loadChoices() override { m_log.push_back("loadChoices"); }
    void pickTargetFromDisk() override { m_log.push_back("pickTargetFromDisk"); }
    void chooseScanFolder() override { m_log.push_back("chooseScanFolder"); }
    // Icon fetches and refreshes leave no entry, because several tests compare the whole log with
    // an exact list. Logging here would add entries to those lists that have nothing to do with
    // the step being tested.
    void scheduleIconFetch() override {}
    void refreshIconImage() override {}
    void chooseIconFile() override { m_log.push_back("chooseIconFile"); }
    void cancelPendingWork() override { m_log.push_back("cancelPendingWork"); }

private:
    std::vector<std::string> &m_log;
};

class DarireriEditorHostTest : public testing::Test
{
protected:
    FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriPanel> launcher;
    // The content and both anchors are raw pointers into the launcher's widget tree: Qt deletes
    // them with their parent, so they dangle once TearDown has reset the launcher.
    PressCounter *content = nullptr;
    QWidget *topAnchor = nullptr;
    QWidget *bottomAnchor = nullptr;
    std::unique_ptr<DarireriEditorHost> host;
    std::vector<std::string> sourceLog;
    std::vector<QMenu *> shownMenus;
    // A test's script for the next menu. The presenter runs it inside the call that shows the
    // menu, so it may capture the test's locals by reference and the results can be checked on the
    // next line.
    std::function<void(QMenu &)> onMenu;

    // Builds a 760 by 760 launcher with one anchor near the top and one near the bottom, so cards
    // have room below the first and little below the second. The launcher is shown before the host
    // exists, and the host is given fakes for the parts of a binding form that would reach outside
    // the process.
    void SetUp() override
    {
        // Windows an earlier test of this process closed and left for the event loop to delete go first: deleted in
        // the middle of this test's menu, they took its pop-up from the screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launcher = std::make_unique<DarireriPanel>();
        launcher->setGeometry(0, 0, 760, 760);
        content = new PressCounter(launcher.get());
        content->setGeometry(launcher->rect());
        topAnchor = new QWidget(content);
        topAnchor->setGeometry(300, 40, 120, 80);
        bottomAnchor = new QWidget(content);
        bottomAnchor->setGeometry(300, 640, 120, 80);
        owner.panel = launcher.get();
        owner.content = content;
        launcher->show();
        launcher->activateWindow();
        // The services are empty here. Tests that need a file manager or a URL resolver replace
        // the host with one of their own, and must then set again whatever hooks they rely on,
        // since those live on the host.
        host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
        BindingFormParts parts;
        parts.makeTargetChoice = [](BindingForm &form) { return new FakeBindingTargetChoice(&form); };
        parts.makeSources = [this](BindingForm &) { return std::make_unique<FakeSources>(sourceLog); };
        host->setBindingFormParts(parts);
        // Takes the place of putting the menu on screen. Nothing waits for a user, so the call
        // that shows a menu returns as soon as the test's script has run.
        host->menuPresenter = [this](QMenu &menu, const QPoint &) {
            shownMenus.push_back(&menu);
            if (onMenu)
                onMenu(menu);
        };
    }

    // The order matters: the host goes while the owner, the launcher and the source log are still
    // alive. Left to member destruction, the log would go before the host, because it is declared
    // after it, and a form closing then would write to a dead vector. The owner's pointers are
    // cleared before the launcher they point to is deleted.
    void TearDown() override
    {
        host.reset();
        owner.panel = nullptr;
        owner.content = nullptr;
        launcher.reset();
    }

    QuorvelDarireriTests::FakeApplicationFolders folders;

    // Needed before opening the hot key form, the web variable form or the scan directories card.
    // The chooser, the binding form and the keyboard help are opened by other tests without it.
    void installCards() { DarireriEditorCardSetup::install(*host, folders, {}); }

    // Hands the key straight to the host, without Qt's focus and delivery rules. The result tells
    // whether the host took the key: true means it was consumed, false means it is left to whoever
    // would get it next.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        return host->handleKeyDown(event);
    }

    // Looks at the open card anew on every call and gives null when no card is open or the card is
    // of another type. Asserting on it therefore checks the type of the card as well as its
    // presence, and no stale pointer is kept when one card replaces another.
    BindingTypeChooser *chooser() const { return qobject_cast<BindingTypeChooser *>(host->openCard()); }

    // Finds a button by the name a screen reader gets, anywhere below the given widget, and takes
    // the first match. Null means there is no such button, so callers assert before clicking.
    static ActionButton *button(QWidget *in, const QString &title)
    {
        for (ActionButton *candidate : in->findChildren<ActionButton *>())
            if (candidate->accessibleName() == title)
                return candidate;
        return nullptr;
    }
};

// An unbound key has nothing to remove and no hot key to set, so the chooser holds its six kinds
// and neither of the two extra buttons.
TEST_F(DarireriEditorHostTest, ChooserOfAnUnboundKeyOpensBelowItsAnchorWithAnArrow)
{
    host->showKeyCard("Q", topAnchor);
    ASSERT_TRUE(host->editorPanel());
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->size(), QSize(184, 216));
    EXPECT_EQ(chooser()->rows().size(), 6u);
    EXPECT_FALSE(chooser()->hotKeyButton());
    EXPECT_FALSE(chooser()->removeButton());
    QStringList labels;
    for (BindingTypeRow *row : chooser()->rows())
        labels.push_back(row->accessibleName());
    // The order is relied on elsewhere: other tests pick a kind by its index in rows(), 3 for the
    // web page and 5 for the shell script.
    EXPECT_EQ(labels,
              QStringList({"绑定应用", "绑定文件", "绑定文件夹", "绑定网页", "绑定快捷指令", "绑定Shell 脚本"}));

    BindingPopoverSurface *surface = host->surface();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->showsArrow());
    EXPECT_TRUE(surface->pointsUp());
    // The window is the card plus a strip for the arrow: 216 + 12 = 228 high. With the arrow
    // pointing up the strip is on top, which is why the card starts at y 12.
    EXPECT_EQ(surface->size(), QSize(184, 228));
    EXPECT_EQ(chooser()->geometry(), QRect(0, 12, 184, 216));
    const QRect anchor(topAnchor->mapToGlobal(QPoint(0, 0)), topAnchor->size());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge and 6
    // for the gap. In the launcher's coordinates the anchor covers rows 40 to 119, its edge is at
    // 120 and the window starts at 126.
    EXPECT_EQ(host->editorPanel()->geometry().top(), anchor.bottom() + 1 + 6);
    // The arrow's position is measured from the window's left side, hence the subtraction. QRectF
    // is used for the centre because QRect rounds: for x 300 and width 120 it gives 359, where the
    // true middle is 360.
    EXPECT_DOUBLE_EQ(surface->arrowX(), QRectF(anchor).center().x() - host->editorPanel()->geometry().left());
    EXPECT_EQ(host->editorPanel()->focusWidget(), chooser()->rows().front());
}

// The low anchor starts at y 640 in the launcher and ends at 720. A 228 high window placed 6 below
// it would reach 954, far past the launcher's 760, so the card goes above, with the arrow's strip
// under it and the card itself at the top of the window.
TEST_F(DarireriEditorHostTest, ChooserNearTheBottomOpensAbove)
{
    host->showKeyCard("Q", bottomAnchor);
    ASSERT_TRUE(host->surface());
    EXPECT_FALSE(host->surface()->pointsUp());
    EXPECT_EQ(chooser()->geometry().top(), 0);
    const QRect anchor(bottomAnchor->mapToGlobal(QPoint(0, 0)), bottomAnchor->size());
    EXPECT_EQ(host->editorPanel()->geometry().bottom() + 1, anchor.top() - 6);
}

// Runs three cards in both window modes and reads the painted pixels. Without a compositor no
// translucent pixel may remain, so corners are square and the window's mask cuts out the arrow.
// With one, the alpha channel does that work and corners are round.
TEST_F(DarireriEditorHostTest, WithoutACompositorTheCardWindowPaintsEveryPixelWithSquareCornersAndItsArrow)
{
    installCards();
    struct Case
    {
        const char *name;
        // Run inside the loop, after the palette is in place, so that the card is created under
        // the mode being tested.
        std::function<void()> open;
    };
    const Case cases[] = {
        {"chooser-below", [this] { host->showKeyCard("Q", topAnchor); }},
        {"chooser-above", [this] { host->showKeyCard("Q", bottomAnchor); }},
        {"scan-directories", [this] { host->showScanDirectories(); }},
    };
    for (const bool composites : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (composites ? ", compositor" : ", no compositor"));
            // Lives for one pass of the loop. The card is opened after the mode is set and closed
            // at the end of the body, before this object goes out of scope, so no card outlasts
            // the palette it was opened under.
            QuorvelDarireriTests::ScopedPalette palette(false, ZazovoruVoda::DarireriAppearance::dark);
            palette.state().translucentWindows = composites;
            c.open();
            DarireriPanel *window = host->editorPanel();
            BindingPopoverSurface *surface = host->surface();
            ASSERT_TRUE(window && surface);
            // The pixel checks below grab the surface and not the window. That is a fair picture
            // of the window as long as the two rectangles are the same.
            ASSERT_EQ(surface->geometry(), window->rect()) << "the surface is the window's whole content";

            // What the window system gets from the window: every pixel of its rectangle, or of its shape where it
            // has one, at ratio 2. The window's content is painted whole and the window system cuts the shape out;
            // a grab of the window itself would cut it in the program, a device row short at this ratio.
            const QRegion shown = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
            QImage image = QuorvelDarireriTests::grabView(surface).convertToFormat(QImage::Format_ARGB32);
            // Counts pixels that are not fully opaque inside the visible region. The image has two
            // device pixels per unit, so x / 2 and y / 2 lead back to the region's coordinates:
            // column 367 of a 184 wide window is column 183 of the region.
            int transparent = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    transparent += qAlpha(image.pixel(x, y)) < 255 && shown.contains(QPoint(x / 2, y / 2)) ? 1 : 0;
            const int bottom = image.height() - 1;
            // The card's corners (the whole window's without an arrow).
            const QRect cardPixels(surface->card()->geometry().topLeft() * 2, surface->card()->size() * 2);
            // These points are inside the image, since QRect's right and bottom are the last
            // column and row. For a card at (0, 12) of 184 by 216 the doubled rectangle starts at
            // (0, 24), and its corners are (0, 24), (367, 24), (0, 455) and (367, 455).
            const QPoint corners[] = {cardPixels.topLeft(), cardPixels.topRight(), cardPixels.bottomLeft(),
                                      cardPixels.bottomRight()};
            // The arrow's room, beside the arrow: at the top when the card lies below its anchor.
            const QPoint band =
                surface->showsArrow() ? QPoint(8, surface->pointsUp() ? 12 : bottom - 12) : QPoint(8, 8);
            if (!composites) {
                EXPECT_EQ(transparent, 0) << "no pixel left to show black";
                // Sampled 8 device pixels in from the corner, clear of the border, as the
                // reference colour for the comparisons that follow.
                const QRgb glass = image.pixel(cardPixels.topLeft() + QPoint(8, 8));
                EXPECT_GT(qRed(glass) + qGreen(glass) + qBlue(glass), 30) << "the card's glass, not black";
                // A square corner is the glass under the border, as the straight edges are (the border's join may
                // cover the very corner pixel only in part).
                const QRgb edge = image.pixel(0, bottom / 2);
                // Accepts a channel that lies between the two samples, with 8 to spare on both
                // sides. With 40 for the glass and 60 for the edge, 32 to 68 passes. The order of
                // the two does not matter, so the check holds whichever of them is brighter.
                const auto within = [](int value, int a, int b) {
                    return value >= std::min(a, b) - 8 && value <= std::max(a, b) + 8;
                };
                for (const QPoint &corner : corners) {
                    const QRgb pixel = image.pixel(corner);
                    EXPECT_TRUE(within(qRed(pixel), qRed(glass), qRed(edge)) &&
                                within(qGreen(pixel), qGreen(glass), qGreen(edge)) &&
                                within(qBlue(pixel), qBlue(glass), qBlue(edge)))
                        << "square corner at " << corner.x() << "," << corner.y() << ": " << std::hex << pixel;
                }
                // The window system shows the window's shape: the card's rectangle and, where the card has one, its
                // arrow standing alone in its room, its tip at the anchor.
                const QRegion shape = window->mask();
                const QRect card = surface->card()->geometry();
                if (surface->showsArrow()) {
                    // The mask must not clip the card: cutting the shape down to the card's
                    // rectangle has to give that full rectangle back.
                    EXPECT_EQ(shape.intersected(card), QRegion(card)) << "the whole card shows";
                    const int tipX = int(surface->arrowX());
                    // First row of the arrow's strip: the top of the window when the arrow points
                    // up, otherwise the row just under the card. Adding 6 gives the middle of the
                    // 12 high strip, where the arrow is neither at its tip nor at its full width.
                    const int room = surface->pointsUp() ? 0 : card.bottom() + 1;
                    EXPECT_TRUE(shape.contains(QPoint(tipX, room + 6))) << "the arrow shows";
                    EXPECT_FALSE(shape.contains(QPoint(8, room + 6))) << "beside the arrow nothing shows";
                    // The outline follows the arrow: its edge is drawn halfway up its side, unlike the glass within.
                    const QRgb inside = image.pixel(2 * tipX, 2 * (room + (surface->pointsUp() ? 10 : 2)));
                    int lighter = 0;
                    // Walks the 16 device pixels left of the tip, halfway up the arrow, and keeps
                    // the greatest brightness above the inner glass. It starts from 0, so darker
                    // pixels cannot lower the result.
                    for (int x = 2 * (tipX - 8); x < 2 * tipX; ++x) {
                        const QRgb pixel = image.pixel(x, 2 * (room + 6));
                        lighter = std::max(lighter, qRed(pixel) + qGreen(pixel) + qBlue(pixel) -
                                                        (qRed(inside) + qGreen(inside) + qBlue(inside)));
                    }
                    EXPECT_GT(lighter, 30) << "the arrow's side carries the card's edge";
                } else {
                    EXPECT_TRUE(shape.isEmpty()) << "a card without an arrow shows its whole window";
                }
            } else {
                // Rounded corners leave see-through pixels inside the window's rectangle. A count
                // of zero would mean that the square, opaque painting was used although a
                // compositor is there.
                EXPECT_GT(transparent, 0);
                for (const QPoint &corner : corners)
                    EXPECT_EQ(qAlpha(image.pixel(corner)), 0)
                        << "rounded corner at " << corner.x() << "," << corner.y();
                if (surface->showsArrow()) {
                    EXPECT_EQ(qAlpha(image.pixel(band)), 0) << "the arrow stands alone in its room";
                }
            }
            // The render shows what the screen does: nothing outside the window's shape.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!shown.contains(QPoint(x / 2, y / 2)))
                        image.setPixel(x, y, qRgba(0, 0, 0, 0));
            // The name carries both the card and the mode, so the six passes write six different
            // pictures.
            EXPECT_TRUE(QuorvelDarireriTests::saveRender(
                image, QStringLiteral("editor-window-%1-%2")
                           .arg(QString::fromUtf8(c.name),
                                composites ? QStringLiteral("composited") : QStringLiteral("opaque"))));
            host->closeEditor(false);
        }
    }
}

// A bound key gets a larger chooser with two more buttons. The binding and its hot key are put in
// the configuration before the card is shown, as the card takes its contents from there.
TEST_F(DarireriEditorHostTest, ChooserOfABoundKeyOffersItsHotKeyAndRemoval)
{
    owner.configuration.bindings["Q"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    owner.configuration.bindingHotKeys["Q"] = ZazovoruVoda::BindingHotKey{12, true, false, false, false};
    host->showKeyCard("Q", topAnchor);
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->size(), QSize(264, 300));
    ASSERT_TRUE(chooser()->hotKeyButton());
    EXPECT_TRUE(chooser()->hotKeyButton()->isEnabled());
    QStringList texts;
    // The label text is read through the accessible name, so this also checks that a screen reader
    // is told the hot key.
    for (QLabel *label : chooser()->findChildren<QLabel *>())
        texts.push_back(label->accessibleName());
    EXPECT_TRUE(texts.contains(QString::fromStdString(owner.configuration.bindingHotKeys["Q"].title())));
    chooser()->removeButton()->click();
    // The owner is a fake that records the request. The key still counts as bound afterwards,
    // which the second half of the test needs: an unbound key's chooser has no hot key button to
    // look at.
    EXPECT_EQ(owner.calls.back(), "removeBinding|Q");

    // During a binding edit the hot key cannot be set, but the binding can still be removed.
    owner.draft = ZazovoruVoda::BindingEditor(owner.configuration.bindings);
    host->showKeyCard("Q", topAnchor);
    EXPECT_FALSE(chooser()->hotKeyButton()->isEnabled());
    EXPECT_TRUE(chooser()->removeButton()->isEnabled());
}

TEST_F(DarireriEditorHostTest, ChoosingAKindOpensThatForm)
{
    host->showKeyCard("Q", topAnchor);
    // Index 3 is the web page row. The form takes the chooser's place at the same anchor, so it
    // still has an arrow.
    chooser()->rows()[3]->click();
    BindingForm *form = host->bindingForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind(), TargetKind::web);
    EXPECT_EQ(form->sourceKey(), "Q");
    EXPECT_TRUE(host->surface()->showsArrow());
    EXPECT_EQ(host->surface()->cornerRadius(), 20);

    // Shortcuts and tools are centred; the Shortcuts popover is a little less round.
    host->showBindingEditor("Q", TargetKind::shortcut, std::nullopt, nullptr);
    ASSERT_TRUE(host->bindingForm());
    EXPECT_FALSE(host->surface()->showsArrow());
    EXPECT_EQ(host->surface()->cornerRadius(), 16);
    // Only the last entry is compared, because replacing the web form may have left entries of its
    // own before it.
    EXPECT_EQ(sourceLog.back(), "loadChoices");
}

// For a folder the file dialog comes first, so the form exists and counts as the open card while
// no window is made for it. The panel and the form are therefore asked about separately.
TEST_F(DarireriEditorHostTest, FileLikeKindsPickFromDiskBeforeShowingAnything)
{
    host->showBindingEditor("Q", TargetKind::folder, std::nullopt, topAnchor);
    ASSERT_TRUE(host->bindingForm());
    EXPECT_FALSE(host->editorPanel());
    // The whole log is compared: the dialog is requested once and nothing else is started.
    EXPECT_EQ(sourceLog, std::vector<std::string>{"pickTargetFromDisk"});
    // A failure or a question later shows the form at its key.
    host->bindingForm()->presentAgainIfHidden();
    EXPECT_TRUE(host->editorPanel());
    host->closeEditor(false);
    EXPECT_FALSE(host->hasOpenCard());
}

// Passing no anchor leaves the host to find the key's tile among the launcher's content. The same
// lookup serves the chooser of an unbound key and the form of a bound one.
TEST_F(DarireriEditorHostTest, AKeysTileAnchorsItsCards)
{
    auto *tile =
        new KeyTile("E", ZazovoruVoda::DisplayMode::full, std::nullopt, false, QRect(40, 500, 120, 98), content);
    // A child added to a window that is already visible stays hidden until it is shown itself, and
    // this test is about a key that shows a tile.
    tile->show();
    const QRect tileRect(tile->mapToGlobal(QPoint(0, 0)), tile->size());

    // Without a kind, an unbound key that shows a tile gets the chooser there.
    host->showBindingEditor("E", std::nullopt, std::nullopt, nullptr);
    ASSERT_TRUE(chooser());
    // The tile's centre is at x 100 in the launcher. A 184 wide card centred on it starts at 8,
    // which puts the arrow at 92. The 34 is a floor: for a card pushed sideways the arrow stays at
    // least that far from the window's left side.
    EXPECT_DOUBLE_EQ(host->surface()->arrowX(),
                     std::max(QRectF(tileRect).center().x() - host->editorPanel()->geometry().left(), 34.0));

    // A bound key opens its form at the tile; a picked file's question later also shows there.
    owner.configuration.bindings["E"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    host->showBindingEditor("E", std::nullopt, std::nullopt, nullptr);
    ASSERT_TRUE(host->bindingForm());
    EXPECT_EQ(host->bindingForm()->kind(), TargetKind::web);
    EXPECT_TRUE(host->surface()->showsArrow());
    const QRect panel = host->editorPanel()->geometry();
    // The form may go on either side of the tile, depending on the room, so both placements are
    // accepted. Either way the gap is 6, with the 1 making up for QRect's inclusive bottom.
    EXPECT_TRUE(panel.top() == tileRect.bottom() + 1 + 6 || panel.bottom() + 1 == tileRect.top() - 6);
}

// With no kind given, no binding to take one from and no tile to hang a chooser on, the
// application form is the fallback.
TEST_F(DarireriEditorHostTest, AnUnboundKeyWithoutATileOpensTheApplicationForm)
{
    host->showBindingEditor("Z", std::nullopt, std::nullopt, nullptr);
    ASSERT_TRUE(host->bindingForm());
    EXPECT_EQ(host->bindingForm()->kind(), TargetKind::app);
}

// The click that dismisses a card must not also act on what lies under it, so the counter stays at
// 0. The spot (5, 5) is clear of both anchors.
TEST_F(DarireriEditorHostTest, ClickOnTheLauncherClosesAndIsSwallowed)
{
    host->showKeyCard("Q", topAnchor);
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(host->hasOpenCard());
    EXPECT_FALSE(host->editorPanel());
    EXPECT_EQ(content->presses, 0);
    // Order counts here: the content is rebuilt first and the key focus restored after it, since
    // rebuilding could replace the widget that had just been given the focus.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"rebuildContent", "restoreKeyFocus"}));

    // Without a card the launcher gets its clicks.
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(content->presses, 1);
}

TEST_F(DarireriEditorHostTest, ClickOnTheLauncherWithUnsavedChangesAsksFirst)
{
    host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
    BindingForm *form = host->bindingForm();
    ASSERT_TRUE(form);
    // The text differs from what the form was opened with, which is what makes the later click ask
    // instead of close.
    form->aliasField()->setText("文档");
    // The right button is used here to show that closing by a click is not tied to the left one.
    // The click is swallowed even though the card stays open with its question.
    QTest::mouseClick(content, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(content->presses, 0);
    ASSERT_TRUE(host->bindingForm());
    ASSERT_TRUE(form->confirmation());
    ActionButton *discard = button(form->confirmation(), "放弃修改");
    ASSERT_TRUE(discard);
    discard->click();
    EXPECT_FALSE(host->hasOpenCard());
}

// While a system dialog is up, the card beneath belongs to it. Clicks, close requests, a direct
// close and Escape all leave the card alone, and the click and the key go through to others. Once
// the flag drops, the same Escape closes the card.
TEST_F(DarireriEditorHostTest, WhileAPickerIsUpNothingClosesAndClicksPass)
{
    host->showKeyCard("Q", topAnchor);
    owner.pickerActive = true;
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(content->presses, 1);
    host->requestCloseEditor();
    host->closeEditor(true);
    EXPECT_TRUE(host->hasOpenCard());
    EXPECT_FALSE(press(Qt::Key_Escape));
    owner.pickerActive = false;
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(host->hasOpenCard());
}

// Escape peels off one layer at a time. The first press raises the question, the second takes the
// question away and keeps the form.
TEST_F(DarireriEditorHostTest, EscapeRemovesTheQuestionOnlyThenAsksToClose)
{
    host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
    BindingForm *form = host->bindingForm();
    form->aliasField()->setText("文档");
    EXPECT_TRUE(press(Qt::Key_Escape));
    ASSERT_TRUE(form->confirmation());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(form->confirmation());
    EXPECT_TRUE(host->hasOpenCard());
    // Back to the empty alias the form started with, so there is nothing unsaved and the next
    // Escape closes without asking.
    form->aliasField()->setText("");
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(host->hasOpenCard());
}

TEST_F(DarireriEditorHostTest, ReturnPressesTheFocusedButton)
{
    host->showKeyCard("Q", topAnchor);
    chooser()->rows()[5]->setFocus();
    ASSERT_EQ(host->editorPanel()->focusWidget(), chooser()->rows()[5]);
    // Return with Ctrl is not a button press, so the host leaves it alone and the card stays as it
    // is.
    EXPECT_FALSE(press(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(host->hasOpenCard() && chooser());
    // The repeat is consumed, so it does not leak to another widget, but it has no effect.
    // Otherwise a Return held down would go on to press whatever gets the focus in the next card.
    EXPECT_TRUE(press(Qt::Key_Return, Qt::NoModifier, true));
    EXPECT_TRUE(chooser()) << "a repeated Return presses nothing";
    // Qt marks keys from the number pad with KeypadModifier. It must not count as a real modifier
    // like Ctrl, or Enter on the pad would never press a button.
    EXPECT_TRUE(press(Qt::Key_Enter, Qt::KeypadModifier));
    ASSERT_TRUE(host->bindingForm());
    EXPECT_EQ(host->bindingForm()->kind(), TargetKind::shell);
}

TEST_F(DarireriEditorHostTest, TabCyclesThroughTheCardsControls)
{
    owner.configuration.bindings["Q"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    host->showKeyCard("Q", topAnchor);
    const auto order = chooser()->tabFocusViews();
    // Six kinds, the hot key button and the remove button.
    ASSERT_EQ(order.size(), 8u);
    order.front()->setFocus();
    // Seven presses walk from the first control to the eighth. One more Tab wraps to the front,
    // and going back from there wraps to the end.
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_TRUE(press(Qt::Key_Tab));
        EXPECT_EQ(host->editorPanel()->focusWidget(), order[i]) << i;
    }
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(host->editorPanel()->focusWidget(), order.front());
    // Qt reports Shift and Tab as a key of its own, Backtab, with the Shift modifier still set.
    EXPECT_TRUE(press(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(host->editorPanel()->focusWidget(), order.back());

    // Disabled controls are skipped.
    owner.draft = ZazovoruVoda::BindingEditor(owner.configuration.bindings);
    host->showKeyCard("Q", topAnchor);
    // The hot key button follows the last kind but is disabled during a binding edit, so Tab from
    // here goes on to the remove button.
    chooser()->rows().back()->setFocus();
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(host->editorPanel()->focusWidget(), chooser()->removeButton());
}

// Three situations in which the host leaves a key alone: no card is open, the key means nothing to
// the card, or a menu has the keyboard.
TEST_F(DarireriEditorHostTest, KeysPassWithoutACardOrWhileAMenuIsOpen)
{
    EXPECT_FALSE(press(Qt::Key_Escape));
    host->showKeyCard("Q", topAnchor);
    EXPECT_FALSE(press(Qt::Key_A));
    // Runs while the host is still showing the menu. Escape has to reach the menu then: taking it
    // here would close the card behind it. Once the presenter returns, tracking ends and the card
    // is still open.
    onMenu = [this](QMenu &) {
        EXPECT_TRUE(host->isMenuTracking());
        EXPECT_FALSE(press(Qt::Key_Escape));
    };
    host->showKeyDisplayMenu(nullptr);
    EXPECT_FALSE(host->isMenuTracking());
    EXPECT_TRUE(host->hasOpenCard());
}

TEST_F(DarireriEditorHostTest, DisplayMenuChecksTheCurrentModeAndSetsAnother)
{
    owner.configuration.settings.display = ZazovoruVoda::DisplayMode::key;
    QStringList titles;
    QString checked;
    onMenu = [&](QMenu &menu) {
        for (QAction *item : menu.actions()) {
            titles.push_back(item->isSeparator() ? "-" : item->text());
            if (item->isChecked())
                checked = item->text();
        }
        // Triggered after the loop, so that the check mark read above is that of the old mode.
        // Index 3 is the icon only entry, which the settings show at the end.
        menu.actions()[3]->trigger();
    };
    host->showKeyDisplayMenu(nullptr);
    // The first list is cut to its first four titles and joined with the second, so the menu is
    // expected to hold seven entries: five modes, a separator and the entry for editing bindings.
    EXPECT_EQ(titles,
              QStringList({"图标、按键与名称", "图标与按键", "图标与名称", "仅图标", "-", "编辑绑定"}).mid(0, 4) +
                  QStringList({"列表", "-", "编辑绑定"}));
    EXPECT_EQ(checked, "图标与按键");
    EXPECT_EQ(owner.configuration.settings.display, ZazovoruVoda::DisplayMode::icon);
}

TEST_F(DarireriEditorHostTest, ResultMenuOfAFileAndOfAWebPage)
{
    owner.configuration.bindings["Q"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "文档");
    owner.configuration.bindings["W"] =
        KeyBinding(editorTarget(TargetKind::web, "search", "https://s.example.com/"), "");
    QStringList titles;
    QStringList keys;
    // Shared by both menus below: the titles are cleared on every run, while the key rows are kept
    // from the first menu that has a submenu.
    onMenu = [&](QMenu &menu) {
        titles.clear();
        for (QAction *item : menu.actions()) {
            titles.push_back(item->isSeparator() ? "-" : item->text());
            if (item->menu() && keys.isEmpty())
                for (QAction *key : item->menu()->actions())
                    keys.push_back(key->text());
        }
    };
    const SearchEntry file(editorTarget(TargetKind::file, "报告.pdf", "/home/u/报告.pdf"), std::string("报告"),
                           std::nullopt, {});
    host->showResultMenu(file, topAnchor);
    // The entry has an alias, so the first item uses it in place of the file name. The web page
    // further down has none and is named by its title; having no place on disk, it also lacks the
    // file manager item.
    EXPECT_EQ(titles, QStringList({"打开 报告", "绑定到按键", "在文件管理器中显示"}));
    ASSERT_EQ(keys.size(), 38);
    // A bound key's row shows what it holds, by alias if there is one and otherwise by the
    // target's title. An unbound key shows its name alone.
    EXPECT_TRUE(keys.contains("Q · 文档"));
    EXPECT_TRUE(keys.contains("W · search"));
    EXPECT_TRUE(keys.contains("E"));

    const SearchEntry page(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), std::nullopt,
                           std::nullopt, {});
    host->showResultMenu(page, topAnchor);
    EXPECT_EQ(titles, QStringList({"打开 docs", "绑定到按键"}));
}

// "绑定到按键" holds one row per launcher key (38). Opened from its item by the keyboard, it stands beside that item
// (its side against the menu's, its height across the item's row), as tall as it is or as its screen allows, never
// held lower (Qt then places it by its full height, away from the item, and scrolls nothing); ↓ brings every key
// into view in turn, and the wheel takes it back to the first. The anchors sit high and low on the screen.
TEST_F(DarireriEditorHostTest, KeyMenuStandsBesideItsItemAndEveryKeyComesIntoView)
{
    struct Case
    {
        const char *name;
        TargetKind kind;
        const char *title;
        const char *location;
        bool lowAnchor;
    };
    const Case cases[] = {
        {"an application, high", TargetKind::app, "Editor", "/usr/share/applications/editor.desktop", false},
        {"a file, high", TargetKind::file, "报告.pdf", "/home/u/报告.pdf", false},
        {"a file, low", TargetKind::file, "报告.pdf", "/home/u/报告.pdf", true},
    };
    const std::vector<std::string> &layout = ZazovoruVoda::KeyboardLayout::keys();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Measurements taken while the menus are up and judged after they have closed. The opened
        // flag is needed because an ASSERT inside the callback leaves the callback and not the
        // test, so without it a menu that never opened would be judged by empty values.
        struct Shown
        {
            bool opened = false;
            QRect menu;
            QRect item;
            QRect keys;
            QRect screen;
            int natural = 0;
            QStringList reached;
            QStringList outOfView;
            bool firstBackInView = false;
        } shown;
        QWidget *anchor = testCase.lowAnchor ? bottomAnchor : topAnchor;
        onMenu = [&shown, anchor](QMenu &menu) {
            QAction *bind = nullptr;
            for (QAction *item : menu.actions())
                if (item->menu() != nullptr && item->text() == QStringLiteral("绑定到按键"))
                    bind = item;
            ASSERT_NE(bind, nullptr);
            // popup() returns at once, unlike exec(), so the callback can go on to drive the menu
            // itself. The wait that follows gives it a window on screen before keys are sent.
            menu.popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 6)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
            menu.setActiveAction(bind);
            QTest::keyClick(&menu, Qt::Key_Right);
            QMenu *keys = bind->menu();
            ASSERT_TRUE(keys->isVisible()) << "→ opens the submenu";
            shown.opened = true;
            shown.menu = menu.geometry();
            // actionGeometry() is relative to the menu, while the window geometries are in screen
            // coordinates, so the item's corner is mapped before they are compared.
            const QRect itemRect = menu.actionGeometry(bind);
            shown.item = QRect(menu.mapToGlobal(itemRect.topLeft()), itemRect.size());
            shown.keys = keys->geometry();
            shown.screen = keys->screen()->availableGeometry();
            // The height the menu would take with no limit, against which its real height is
            // measured later.
            shown.natural = keys->sizeHint().height();
            // The whole row has to fit. actionGeometry() takes scrolling into account, so a row
            // scrolled out of the menu falls outside its rectangle.
            const auto inView = [keys](QAction *action) {
                return action != nullptr && keys->rect().contains(keys->actionGeometry(action));
            };
            // Opening by keyboard already makes a row current, so step 0 reads that one without
            // pressing ↓. For 38 keys that makes 37 presses, and a menu that opened with no
            // current row would show up as an empty first title.
            for (int step = 0; step < int(keys->actions().size()); ++step) {
                if (step > 0)
                    QTest::keyClick(keys, Qt::Key_Down);
                QAction *active = keys->activeAction();
                shown.reached.push_back(active != nullptr ? active->text() : QString());
                if (!inView(active))
                    shown.outOfView.push_back(active != nullptr ? active->text() : QString());
            }
            // Back to the top by the wheel, a notch at a time.
            QAction *first = keys->actions().front();
            // The limit of 60 notches keeps the test from looping forever when the wheel does
            // nothing; the result is read after the loop. A delta of 120 is one notch, and a
            // positive one scrolls towards the top.
            for (int notch = 0; notch < 60 && !inView(first); ++notch) {
                const QPoint middle = keys->rect().center();
                QWheelEvent wheel(middle, keys->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(keys, &wheel);
            }
            shown.firstBackInView = inView(first);
            // Both menus are closed here, the submenu first, because nothing else would take them
            // from the screen before the next case opens its own.
            keys->close();
            menu.close();
        };
        const SearchEntry entry(editorTarget(testCase.kind, testCase.title, testCase.location), std::nullopt,
                                std::nullopt, {});
        host->showResultMenu(entry, anchor);
        ASSERT_TRUE(shown.opened);

        // No key is bound in this test, so a row's title is the bare key name and the layout can
        // be compared with it directly.
        QStringList expected;
        for (const std::string &key : layout)
            expected.push_back(QString::fromStdString(key));
        EXPECT_EQ(shown.reached, expected) << "↓ walks every key once, in the launcher's order";
        EXPECT_EQ(shown.outOfView, QStringList()) << "each key made current stands inside the menu";
        EXPECT_TRUE(shown.firstBackInView) << "the wheel scrolls back to the first key";

        EXPECT_TRUE(shown.screen.contains(shown.keys)) << "on its screen";
        // Qt leaves a scrolling menu a pixel short of its screen.
        EXPECT_GE(shown.keys.height(), std::min(shown.natural, shown.screen.height()) - 2)
            << "as tall as its rows, or as the screen allows";
        // The 12 leaves room for frames and a slight overlap on either side. The absolute value
        // lets the submenu begin a little before or after the menu's right side.
        EXPECT_LE(std::abs(shown.keys.left() - shown.menu.right()), 12) << "beside the menu";
        EXPECT_LE(shown.keys.top(), shown.item.top()) << "across its item's row";
        EXPECT_GE(shown.keys.bottom(), shown.item.bottom()) << "across its item's row";
    }
}

TEST_F(DarireriEditorHostTest, ShowingAFileWhereNothingOpensFoldersSaysSoAndWhereItIs)
{
    // The program's revealer with no session bus to reach a file manager on, and a real xdg-open whose tool for
    // folders fails (it exits 4).
    const TestSupport::XdgOpenOnPath xdgOpen("exit 4");
    DesktopServicesUrlOpener folders(300);
    FileManager1Revealer revealer(QDBusConnection(QStringLiteral("not connected")), folders);
    DarireriEditorServices services;
    services.fileManager = &revealer;
    // The new host starts without the fixture's hooks, so the presenter is set again. Keeping the
    // old setting would not help: it went with the old host.
    host = std::make_unique<DarireriEditorHost>(owner, std::move(services));
    host->menuPresenter = [this](QMenu &menu, const QPoint &) {
        if (onMenu)
            onMenu(menu);
    };
    std::optional<QString> alert;
    // A message box would wait for an answer. Its text is kept for the check and the box is
    // dismissed at once, so a wrong turn fails the test instead of hanging it.
    host->alertOpened = [&](QMessageBox &box) {
        alert = box.text();
        box.reject();
    };
    onMenu = [&](QMenu &menu) {
        for (QAction *item : menu.actions())
            if (item->text() == QStringLiteral("在文件管理器中显示"))
                item->trigger();
    };
    const SearchEntry file(editorTarget(TargetKind::file, "报告.pdf", "/home/u/报告.pdf"), std::string("报告"),
                           std::nullopt, {});
    host->showResultMenu(file, topAnchor);
    // The outcome comes from another process, so events are processed until either a toast or a
    // message box appears. Waiting for both kinds lets the wrong one be reported as such instead
    // of as a timeout.
    ASSERT_TRUE(TestSupport::processUntil([&] { return !owner.toasts.empty() || alert.has_value(); }))
        << "the item did nothing visible";
    EXPECT_EQ(xdgOpen.arguments(), "file:///home/u\n") << "the folder holding the file was tried";
    // Said as the workbench says it, in the toast (which stays, for the path to be read), not in a message box.
    EXPECT_FALSE(alert.has_value()) << alert->toStdString();
    ASSERT_EQ(owner.toasts.size(), 1u);
    EXPECT_EQ(owner.toasts.front(), FileManagerRevealing::unavailableMessage("/home/u/报告.pdf"));
    EXPECT_TRUE(owner.lastToastLasting);
}

// No form is involved: choosing a key in the submenu goes directly to a save. The row for R is
// matched by its bare name, which works because R is unbound.
TEST_F(DarireriEditorHostTest, BindingAResultToAKeySavesItAtOnce)
{
    const SearchEntry page(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), std::nullopt,
                           std::nullopt, {});
    onMenu = [&](QMenu &menu) {
        for (QAction *item : menu.actions())
            if (item->menu())
                for (QAction *key : item->menu()->actions())
                    if (key->text() == "R")
                        key->trigger();
    };
    host->showResultMenu(page, topAnchor);
    ASSERT_EQ(owner.savedBindings.size(), 1u);
    EXPECT_EQ(owner.savedBindings[0].target.location, "https://docs.example.com/");
    EXPECT_EQ(owner.calls.back(), "saveBinding|R|R");
}

// The help lies inside the launcher as an overlay and not in a card window, so opening it removes
// the chooser's window while the host still counts a card as open.
TEST_F(DarireriEditorHostTest, KeyboardHelpLiesCentredOverTheLauncher)
{
    host->showKeyCard("Q", topAnchor);
    host->showKeyboardHelp();
    EXPECT_FALSE(host->editorPanel());
    ASSERT_TRUE(host->overlay());
    EXPECT_TRUE(host->showsOverlay());
    auto *card = host->overlay()->findChild<KeyboardHelpCard *>();
    ASSERT_TRUE(card);
    // On a 760 by 760 launcher the 460 by 480 card starts at (150, 140). After the resize to 1000
    // by 700 that becomes (540 / 2, 220 / 2) = (270, 110).
    EXPECT_EQ(card->geometry(), QRect((760 - 460) / 2, (760 - 480) / 2, 460, 480));
    launcher->resize(1000, 700);
    host->centreOverlayCard();
    EXPECT_EQ(card->geometry(), QRect(270, 110, 460, 480));

    QStringList texts;
    for (QLabel *label : card->findChildren<QLabel *>())
        texts.push_back(label->accessibleName());
    EXPECT_TRUE(texts.contains(QString::fromStdString(owner.configuration.settings.effectiveDarireriHotKey().title())));
    EXPECT_TRUE(texts.contains(QStringLiteral("字母 / 数字 / \u2212 / =")));
    EXPECT_TRUE(texts.contains(QStringLiteral("↵ / 1\u20139")));
    EXPECT_TRUE(texts.contains("Ctrl F"));

    // Earlier calls are dropped so that the list below holds what closing the overlay causes. It
    // is the same pair as for a card closed by a click.
    owner.calls.clear();
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(host->hasOpenCard());
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"rebuildContent", "restoreKeyFocus"}));
}

TEST_F(DarireriEditorHostTest, QuittingOpensNothingAndCloseDoesNotRefocus)
{
    host->showKeyCard("Q", topAnchor);
    // Set while a card is open, to cover both halves: the request for a form is ignored and leaves
    // the chooser standing, and closing it asks the owner for neither a rebuild nor the focus.
    owner.quitting = true;
    owner.calls.clear();
    host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
    EXPECT_TRUE(chooser());
    host->closeEditor(true);
    EXPECT_FALSE(host->hasOpenCard());
    EXPECT_TRUE(owner.calls.empty());
    host->showKeyboardHelp();
    EXPECT_FALSE(host->hasOpenCard());
}

TEST_F(DarireriEditorHostTest, TheWebFormsControlsTakeTheMouse)
{
    // Clicks go through the card's window as a person's do, so whatever lies over a control gets them; then keys
    // are typed into the window, landing wherever the focus went.
    struct Case
    {
        const char *name;
        std::optional<KeyBinding> binding;
    };
    const Case cases[] = {
        {"a fresh form", std::nullopt},
        {"a filled form", KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "文档")},
    };
    // The second pass binds the key first, so the same clicks are tried on fields that already
    // hold text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.binding)
            owner.configuration.bindings["Q"] = *c.binding;
        else
            owner.configuration.bindings.erase("Q");
        host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
        BindingForm *form = host->bindingForm();
        ASSERT_TRUE(form);
        QWidget *panel = host->editorPanel();
        ASSERT_TRUE(panel && panel->windowHandle());
        // The click goes to the native window at the control's position, and Qt works out which
        // widget lies there. Sent to the control directly, it would arrive even if something
        // covered it.
        const auto click = [&](QWidget *control) {
            QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {},
                              control->mapTo(panel, control->rect().center()));
        };
        const auto type = [&](const char *text) {
            for (const char *at = text; *at != '\0'; ++at)
                QTest::keyClick(panel->windowHandle(), *at);
        };

        QPlainTextEdit *address = form->bodyEditor();
        const QString before = address->toPlainText();
        click(address);
        EXPECT_EQ(panel->focusWidget(), address);
        type("abc");
        // Besides the focus, this needs the click to leave the caret behind the existing text; in
        // the filled form a caret elsewhere would put the letters into the address.
        EXPECT_EQ(address->toPlainText(), before + "abc");

        const QString alias = form->aliasField()->text();
        click(form->aliasField());
        EXPECT_EQ(panel->focusWidget(), form->aliasField());
        type("x");
        EXPECT_EQ(form->aliasField()->text(), alias + "x");

        // Clears what opening the form and typing may have logged, so that the comparison sees the
        // click's effect alone.
        sourceLog.clear();
        ActionButton *upload = button(form, "上传图标");
        ASSERT_TRUE(upload);
        click(upload);
        EXPECT_EQ(sourceLog, std::vector<std::string>{"chooseIconFile"});
        host->closeEditor(false);
    }
}

// Hiding the launcher takes the card's window from the screen but neither closes the card nor
// loses what was typed. The panel can still be asked about its state, so it is hidden and not
// deleted.
TEST_F(DarireriEditorHostTest, HidingTheLauncherKeepsTheCard)
{
    host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
    host->bindingForm()->aliasField()->setText("文档");
    launcher->hide();
    EXPECT_FALSE(host->editorPanel()->isVisible());
    EXPECT_TRUE(host->hasUnsavedChanges());
    launcher->show();
    // The card comes back once the launcher's window is up, so that it is mapped after it, above it.
    EXPECT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return host->editorPanel()->isVisible(); }));
    EXPECT_TRUE(host->bindingForm());
}

TEST_F(DarireriEditorHostTest, SavingForAQuitGoesOnOnlyWhenTheFormClosed)
{
    host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor);
    host->bindingForm()->bodyEditor()->setPlainText("https://docs.example.com/");
    // The fake controller saves without closing the card, as a refused save would leave it.
    EXPECT_FALSE(host->saveForQuit());
    EXPECT_EQ(owner.savedBindings.size(), 1u);
    host->closeEditor(false);
    // With no card left there is nothing to save, and the quit may go on.
    EXPECT_TRUE(host->saveForQuit());
}

// Uses the real form sources with a scripted dialog and follows three outcomes of a pick: saved
// directly for a free key, asked about for a taken one, and closed when the dialog is cancelled.
TEST_F(DarireriEditorHostTest, AFilePickedFromDiskIsSavedOrAskedAboutInTheShownForm)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString() + "/报告.pdf";
    std::ofstream(path) << "%PDF";
    DarireriEditorServices services;
    services.resolveURL = &QuorvelDarireriTests::editorExistingFileURL;
    host = std::make_unique<DarireriEditorHost>(owner, std::move(services));
    // Captured by reference in the dialog below, so changing it later changes what the next dialog
    // answers.
    std::optional<QStringList> pick = QStringList{QString::fromStdString(path)};
    BindingFormSources::Services sources;
    sources.makeTarget = [](TargetKind kind, const std::string &picked) {
        return editorTarget(kind, std::filesystem::path(picked).filename().string(), picked);
    };
    // Answers before it returns, so the whole pick is over by the time showBindingEditor() comes
    // back. The check inside shows that the picker flag is already up when the dialog is
    // presented, and a later one that it is down again afterwards.
    sources.presentDialog = [&](const FileDialogRequest &, QWidget *, FileDialogRequest::Completion done) {
        EXPECT_TRUE(owner.pickerActive);
        done(pick);
    };
    host->setBindingFormParts(BindingFormSources::parts(owner, sources));

    host->showBindingEditor("Q", TargetKind::file, std::nullopt, topAnchor);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"saveBinding|Q|Q"});
    EXPECT_FALSE(host->editorPanel()) << "a direct save needs no form on screen";
    EXPECT_FALSE(owner.pickerActive);

    // The key holds something else: the question appears in the form, now shown centred.
    owner.calls.clear();
    owner.configuration.bindings["Q"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    host->showBindingEditor("Q", TargetKind::file, std::nullopt, topAnchor);
    EXPECT_TRUE(owner.calls.empty());
    ASSERT_TRUE(host->editorPanel());
    ASSERT_TRUE(host->bindingForm()->confirmation());
    EXPECT_FALSE(host->surface()->showsArrow());
    // The question covers the form completely, so none of the form's controls is left uncovered
    // while it waits for an answer.
    EXPECT_EQ(host->bindingForm()->confirmation()->findChild<CardView *>()->geometry(), host->bindingForm()->rect());

    // Cancelling the dialog of a new file binding closes the editor.
    pick = std::nullopt;
    host->showBindingEditor("Q", TargetKind::file, std::nullopt, topAnchor);
    EXPECT_FALSE(host->hasOpenCard());
}

TEST_F(DarireriEditorHostTest, HotKeyFormOpensCentredOnlyForABoundKey)
{
    installCards();
    // Nothing is bound to the key yet, so there is nothing a hot key could launch and the request
    // is ignored.
    host->showBindingHotKeyEditor("Q");
    EXPECT_FALSE(host->hasOpenCard());
    owner.configuration.bindings["Q"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    host->showKeyCard("Q", topAnchor);
    ASSERT_TRUE(chooser()->hotKeyButton());
    chooser()->hotKeyButton()->click();
    ASSERT_TRUE(qobject_cast<BindingHotKeyForm *>(host->openCard()));
    EXPECT_FALSE(host->surface()->showsArrow());
    EXPECT_TRUE(press(Qt::Key_Escape));
}

TEST_F(DarireriEditorHostTest, WebVariableFormAnswersOnceWhateverEndsIt)
{
    installCards();
    // One entry per answer, so the size shows a caller that was answered twice as well as one that
    // was never answered.
    std::vector<std::optional<std::string>> answers;
    const auto remember = [&](std::optional<std::string> url) { answers.push_back(std::move(url)); };

    // The address has no scheme. The launch is answered with nothing at once and explained in a
    // toast, without a card being opened.
    host->presentWebVariableForm(editorTarget(TargetKind::web, "bad", "docs.example"), remember);
    EXPECT_FALSE(host->hasOpenCard());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(owner.toasts.size(), 1u);

    // The braces mark a value to fill in, so this one opens the form and the answer is held back
    // until the form ends.
    host->presentWebVariableForm(editorTarget(TargetKind::web, "search", "https://s.example.com/?q={词}"), remember);
    ASSERT_TRUE(qobject_cast<WebVariableForm *>(host->openCard()));
    EXPECT_FALSE(host->surface()->showsArrow());
    // Opening another card abandons the launch that waited for the values.
    host->showKeyCard("Q", topAnchor);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::nullopt);
    host->closeEditor(false);
    // The launch was already answered when the chooser replaced the form. Closing the chooser must
    // not answer it again.
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(DarireriEditorHostTest, ScanDirectoriesCardOpensCentred)
{
    installCards();
    host->showScanDirectories();
    ASSERT_TRUE(qobject_cast<ScanDirectoriesCard *>(host->openCard()));
    EXPECT_FALSE(host->surface()->showsArrow());
    // A card that was just opened has nothing unsaved, which is why a single Escape closes it
    // without a question.
    EXPECT_FALSE(host->hasUnsavedChanges());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(host->hasOpenCard());
}

/// Each card opens in a window of its own, which a screen reader names by the card: the key for the chooser, the
/// title the card draws for the others.
TEST_F(DarireriEditorHostTest, EveryCardsWindowIsNamedByItsCard)
{
    installCards();
    owner.configuration.bindings["W"] =
        KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "");
    // Q stays unbound and W is bound, which covers both choosers. The hot key form is opened for W
    // because it does not open for an unbound key.
    const struct
    {
        const char *name;
        std::function<void()> open;
        const char *expected;
    } cases[] = {
        {"chooser of an unbound key", [&] { host->showKeyCard("Q", topAnchor); }, "键位 Q"},
        {"chooser of a bound key", [&] { host->showKeyCard("W", topAnchor); }, "键位 W"},
        {"web form", [&] { host->showBindingEditor("Q", TargetKind::web, std::nullopt, topAnchor); }, "绑定网页"},
        {"application form", [&] { host->showBindingEditor("Q", TargetKind::app, std::nullopt, topAnchor); },
         "绑定应用"},
        {"hot key form", [&] { host->showBindingHotKeyEditor("W"); }, "设置快捷键"},
        {"scan folders", [&] { host->showScanDirectories(); }, "管理扫描范围"},
        {"web variables",
         [&] {
             host->presentWebVariableForm(editorTarget(TargetKind::web, "search", "https://s.example.com/?q={词}"),
                                          [](std::optional<std::string>) {});
         },
         "填写网址变量"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        row.open();
        ASSERT_TRUE(host->editorPanel());
        // Asks for the window's own accessible object and not the card's, since the window is what
        // a screen reader announces when it opens.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(host->editorPanel());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8(row.expected));
        host->closeEditor(false);
    }
}

} // namespace

} // namespace DarireriEditorHostTestCases
