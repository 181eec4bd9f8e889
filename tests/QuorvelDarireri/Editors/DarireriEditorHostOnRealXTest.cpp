// The card host's keys pressed on a real X server (Xvfb with openbox, a session of this test's own) through
// xdotool: the editor panel dispatches each press to its window and the launcher's monitor hands it to the host,
// as in the program (the monitor's part stands here as a filter doing what the launcher's does). Runs on the xcb
// platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingTargetSources.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Fakes/FakeBindingTargetChoice.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeBindingTargetChoice;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::TargetKind;

namespace DarireriEditorHostOnRealXTestCases {
namespace {

using TestSupport::processUntil;
using TestSupport::xdotool;

class QuietSources final : public BindingTargetSources
{
public:
    void loadChoices() override {}
    void pickTargetFromDisk() override {}
    void chooseScanFolder() override {}
    void scheduleIconFetch() override {}
    void refreshIconImage() override {}
    void chooseIconFile() override {}
    void cancelPendingWork() override {}
};

/// The launcher's event monitor as far as keys go: a press its panels dispatch to their windows goes to the host.
class PanelKeys final : public QObject
{
public:
    PanelKeys(DarireriPanel &launcher, DarireriEditorHost &host) : m_launcher(launcher), m_host(host)
    {
        qApp->installEventFilter(this);
    }
    ~PanelKeys() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        for (DarireriPanel *panel : {&m_launcher, m_host.editorPanel()})
            if (panel && panel->windowHandle() == watched && panel->dispatchingKey())
                return m_host.handleKeyDown(*static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    DarireriPanel &m_launcher;
    DarireriEditorHost &m_host;
};

ActionButton *answer(QWidget *in, const QString &title)
{
    for (ActionButton *candidate : in->findChildren<ActionButton *>())
        if (candidate->accessibleName() == title)
            return candidate;
    return nullptr;
}

} // namespace

// The question a form with typed text asks before it goes, reached by Escape in the form or by a click on the
// launcher outside the card: either way the keyboard is in the question, Tab and Shift+Tab go between its two answers
// and Return answers.
TEST(DarireriEditorHostOnRealX, TabReachesBothAnswersOfAFormsDiscardQuestion)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    enum class Route { escape, clickOnTheLauncher };
    for (const Route route : {Route::escape, Route::clickOnTheLauncher}) {
        SCOPED_TRACE(route == Route::escape ? "Escape in the form" : "a click on the launcher outside the card");
        FakeDarireriPanelOwner owner;
        auto launcher = std::make_unique<DarireriPanel>();
        launcher->setGeometry(100, 100, 760, 760);
        auto *content = new QWidget(launcher.get());
        content->setGeometry(launcher->rect());
        auto *anchor = new QWidget(content);
        anchor->setGeometry(300, 40, 120, 80);
        owner.panel = launcher.get();
        owner.content = content;
        launcher->show();
        launcher->activateWindow();
        auto host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
        BindingFormParts parts;
        parts.makeTargetChoice = [](BindingForm &form) { return new FakeBindingTargetChoice(&form); };
        parts.makeSources = [](BindingForm &) { return std::make_unique<QuietSources>(); };
        host->setBindingFormParts(parts);
        PanelKeys keys(*launcher, *host);

        host->showBindingEditor("Q", TargetKind::web, std::nullopt, anchor);
        BindingForm *form = host->bindingForm();
        ASSERT_NE(form, nullptr);
        DarireriPanel *card = host->editorPanel();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(processUntil([&] { return card->isVisible() && card->windowHandle()->isExposed(); }));
        card->activateWindow();
        ASSERT_TRUE(processUntil([&] { return card->isActiveWindow(); })) << "the card's panel takes the keyboard";
        form->aliasField()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(processUntil([&] { return form->aliasField()->hasFocus(); }));
        ASSERT_TRUE(
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("docs")}));
        ASSERT_TRUE(processUntil([&] { return form->aliasField()->text() == QStringLiteral("docs"); }));

        if (route == Route::escape) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        } else {
            // A place of the launcher's below the card, the pointer brought there as the program sees it.
            QPoint place;
            ASSERT_TRUE(processUntil([&] {
                place = content->mapToGlobal(QPoint(40, 720));
                return TestSupport::movePointer(place) && content->underMouse();
            })) << "the pointer is over the launcher";
            ASSERT_FALSE(card->geometry().contains(place));
            ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        }
        ASSERT_TRUE(processUntil([&] { return form->confirmation() != nullptr; })) << "the form asks first";
        ActionButton *back = answer(form->confirmation(), QStringLiteral("返回"));
        ActionButton *discard = answer(form->confirmation(), QStringLiteral("放弃修改"));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(discard, nullptr);
        ASSERT_TRUE(processUntil([&] { return back->hasFocus(); })) << "the question opens on 返回 with the keyboard";

        struct Step
        {
            const char *keys;
            ActionButton *focused;
        };
        const Step steps[] = {{"Tab", discard}, {"Tab", back}, {"shift+Tab", discard}};
        for (const Step &step : steps) {
            SCOPED_TRACE(step.keys);
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(step.keys)}));
            EXPECT_TRUE(processUntil([&] { return step.focused->hasFocus(); }))
                << "the focus stayed on " << (back->hasFocus() ? "返回" : "another control");
        }

        // Return on 放弃修改 drops the edit and closes the card.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        EXPECT_TRUE(processUntil([&] { return !host->hasOpenCard(); })) << "the card stayed open";
        host.reset();
        owner.panel = nullptr;
        owner.content = nullptr;
    }
}

// Tab through the scan directories card reaches the remove button of every row, a lower one too, and each button it
// reaches stands in the list's view.
TEST(DarireriEditorHostOnRealX, TabBringsEachRemoveButtonOfTheScanDirectoriesIntoView)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeDarireriPanelOwner owner;
    // More folders than the list shows at once.
    for (int index = 1; index <= 6; ++index) {
        const auto path = folder / ("folder-" + std::to_string(index));
        std::filesystem::create_directories(path);
        owner.configuration.scanDirectories.push_back(path.string());
    }
    auto launcher = std::make_unique<DarireriPanel>();
    launcher->setGeometry(100, 40, 760, 760);
    auto *content = new QWidget(launcher.get());
    content->setGeometry(launcher->rect());
    owner.panel = launcher.get();
    owner.content = content;
    launcher->show();
    launcher->activateWindow();
    auto host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
    host->cardMakers.scanDirectoriesCard = [](DarireriPanelOwner &panelOwner, DarireriEditorHost &editing) {
        return new ScanDirectoriesCard(panelOwner, editing, {"/usr/share/applications"});
    };
    PanelKeys keys(*launcher, *host);
    host->showScanDirectories();
    DarireriPanel *card = host->editorPanel();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(processUntil([&] { return card->isVisible() && card->windowHandle()->isExposed(); }));
    card->activateWindow();
    ASSERT_TRUE(processUntil([&] { return card->isActiveWindow(); })) << "the card's panel takes the keyboard";
    auto *scroll = card->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);

    std::set<QString> reached;
    for (int step = 0; step < 30 && reached.size() < owner.configuration.scanDirectories.size(); ++step) {
        QWidget *last = QApplication::focusWidget();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() != last; })) << "Tab moves on";
        auto *focused = qobject_cast<ActionButton *>(QApplication::focusWidget());
        if (focused == nullptr || !focused->accessibleName().startsWith(QStringLiteral("移除扫描目录 ")))
            continue;
        reached.insert(focused->accessibleName());
        const QRect inViewport(focused->mapTo(scroll->viewport(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
            << focused->accessibleName().toStdString() << " stands at " << inViewport.y() << ".." << inViewport.bottom()
            << " of a view " << scroll->viewport()->height() << " high";
    }
    EXPECT_EQ(reached.size(), owner.configuration.scanDirectories.size()) << "Tab reaches every remove button";
    host.reset();
    owner.panel = nullptr;
    owner.content = nullptr;
}

} // namespace DarireriEditorHostOnRealXTestCases
