#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceCardPreference.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class DeviceStatusModel;

/// Everything a dashboard card draws with that the grid decides: the card's preference in the layout being shown
/// (the working copy during a drag), the look of the dashboard and the tile's hover and focus state. The grid
/// hands a fresh context to every card on each relayout, that is after each sample and each layout change.
struct DeviceCardContext
{
    ZazovoruVoda::DeviceCardPreference card;
    /// The model the dashboard shows; null once the model is gone. Cards read the snapshot, history, budget and
    /// temperature rule from it.
    const DeviceStatusModel *model = nullptr;
    /// Today's traffic of all interfaces, computed once per relayout for every card.
    ZazovoruVoda::DeviceTrafficSummary trafficSummary;
    ThemePalette palette{ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark};
    bool editing = false;
    /// The wide presentation of the page.
    bool expanded = false;
    /// The pointer rests on the card in normal mode (never while editing, never on the floating copy).
    bool hovered = false;
    /// The card holds keyboard focus reached by a key press, in normal mode.
    bool keyboardFocused = false;
    /// The card is the floating copy that follows the pointer during a drag or resize.
    bool ghost = false;
};

/// The hover help of a painted part of a card: its text and the part's frame in the card's coordinates.
struct DeviceCardHelp
{
    QString text;
    QRectF frame;
};

/// Implemented by card widgets that want the grid's context; a card widget without it is only sized and placed.
class DeviceCardSurface
{
public:
    virtual ~DeviceCardSurface() = default;
    virtual void updateCard(const DeviceCardContext &context) = 0;
    /// The help of the part under `point` (card coordinates). The card never receives the mouse, so the tile that
    /// does asks here and shows it while the pointer rests on that part.
    virtual std::optional<DeviceCardHelp> hoverHelp(const QPointF &point) const
    {
        Q_UNUSED(point);
        return std::nullopt;
    }
};

/// Builds the content widget of one dashboard card inside its tile. The tile owns the widget, gives it the tile's
/// whole rectangle and takes every mouse event itself, so the card only draws. A factory that returns null leaves
/// the tile empty.
using DeviceCardFactory = std::function<QWidget *(ZazovoruVoda::DeviceCardID card, QWidget *parent)>;

} // namespace QuorvelDarireri
