/*
 * A test calls makeDashboard first, because the frame and pointer helpers work on the grid it
 * creates. The grid reports back through two callbacks that append to opened and heights, so a
 * test can check both what was reported and in which order. A gesture runs as press, drag, release
 * with points in grid coordinates, and the tile is remembered between the calls. The stored layout
 * is read from disk, not from the grid.
 */
#pragma once

// A dashboard on a real device model whose documents live in a temporary folder, shown in a window of its own,
// with helpers that press, drag and release on the tiles the way the pointer does.

#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"

#include "ZazovoruVoda/Device/DeviceLayoutStore.h"

#include "../DeviceStatus/DeviceStatusModelFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <fstream>

namespace QuorvelDarireri::DeviceDashboardTesting {

// Hidden cards drop out and the rest keep their order: A visible, B hidden, C visible gives A, C.
inline std::vector<ZazovoruVoda::DeviceCardID> visibleOrder(const ZazovoruVoda::DeviceDashboardLayout &layout)
{
    std::vector<ZazovoruVoda::DeviceCardID> order;
    for (const auto &card : layout.cards)
        if (card.visible)
            order.push_back(card.id);
    return order;
}

// The reference points into the layout passed in, so that layout must outlive it. An id that is
// not found throws, which fails the test.
inline const ZazovoruVoda::DeviceCardPreference &cardOf(const ZazovoruVoda::DeviceDashboardLayout &layout,
                                                        ZazovoruVoda::DeviceCardID id)
{
    for (const auto &card : layout.cards)
        if (card.id == id)
            return card;
    throw std::logic_error("card missing from layout");
}

class DeviceDashboardFixture : public DeviceStatusTesting::DeviceStatusModelFixture
{
public:
    static constexpr int kWidth = 1000;

    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt child, so it is valid only while the window exists.
    DeviceDashboardView *grid = nullptr;
    std::vector<ZazovoruVoda::DeviceCardID> opened;
    std::vector<double> heights;

    /// A model on the temporary folder and a shown dashboard 1000 points wide; motion reduced, so tiles stand at
    /// their places at once.
    void makeDashboard(bool editing, DeviceCardFactory factory = {}, bool reduceMotion = true)
    {
        makeModel();
        window = std::make_unique<QWidget>();
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = reduceMotion;
        values.appearance = ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = false;
        WorkbenchEnvironment::apply(window.get(), values);
        grid = new DeviceDashboardView(std::move(factory), window.get());
        grid->setGeometry(0, 0, kWidth, 900);
        window->resize(kWidth, 900);
        // Configured before the window is shown, so the first visible state already has its model
        // and editing mode.
        configure(editing);
        window->show();
        QCoreApplication::processEvents();
    }

    // Can be called again to switch modes on the same grid; opened and heights keep their earlier
    // entries.
    void configure(bool editing, bool light = false,
                   ZazovoruVoda::DarireriAppearance artwork = ZazovoruVoda::DarireriAppearance::dark)
    {
        grid->configure(
            model.get(), editing, light, ZazovoruVoda::DarireriTheme::qingbiMist, artwork, false, 0.7, 1, 0,
            [this](ZazovoruVoda::DeviceCardID card) { opened.push_back(card); },
            [this](double height) { heights.push_back(height); });
    }

    void TearDown() override
    {
        // The grid holds a raw pointer to the model, so the window and grid go before the base
        // fixture cleans up.
        window.reset();
        DeviceStatusModelFixture::TearDown();
    }

    std::filesystem::path layoutFile() const { return directory() / "dashboard-layout.json"; }

    std::optional<ZazovoruVoda::DeviceDashboardLayout> storedLayout() const
    {
        // An empty result means no layout file exists yet.
        if (!std::filesystem::exists(layoutFile()))
            return std::nullopt;
        return ZazovoruVoda::DeviceLayoutStore(layoutFile()).load();
    }

    QRectF frameOf(ZazovoruVoda::DeviceCardID card) const { return grid->targetFrames().at(card); }

    // As Qt expects, buttons is the state after the event, so a release passes none, while button
    // is the one that changed, so a move passes none.
    static void sendMouse(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                          Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF scene = target->mapTo(target->window(), local);
        QMouseEvent event(type, local, scene, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    /// The tile that took the press keeps the mouse until the release, as with a real pointer.
    QPointer<DeviceDashboardTile> pressed;

    void press(ZazovoruVoda::DeviceCardID card, QPointF gridPoint)
    {
        pressed = grid->tile(card);
        // A failed assertion leaves only this helper; the test body carries on.
        ASSERT_TRUE(pressed);
        sendMouse(pressed, QEvent::MouseButtonPress, pressed->mapFrom(grid, gridPoint), Qt::LeftButton);
    }
    void drag(QPointF gridPoint)
    {
        ASSERT_TRUE(pressed);
        // Mapped afresh for each event, since the tile may have moved: grid x 150 is local 50 for
        // a tile at 100, but 30 once it stands at 120.
        sendMouse(pressed, QEvent::MouseMove, pressed->mapFrom(grid, gridPoint), Qt::LeftButton, Qt::NoButton);
    }
    void release(QPointF gridPoint)
    {
        ASSERT_TRUE(pressed);
        sendMouse(pressed, QEvent::MouseButtonRelease, pressed->mapFrom(grid, gridPoint), Qt::NoButton);
        pressed = nullptr;
    }

    static void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }
};

} // namespace QuorvelDarireri::DeviceDashboardTesting
