#pragma once

#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

class WindowActivation;

/// One panel per desktop card kind: sizes each with `DesktopCardPreference::panelSize`, places a card without a
/// position at its default place (stacked down the right side of the main screen's free area), keeps every card on
/// a screen as screens change, and reports a card the user moved, with its y-up origin, through `onChange`, which
/// stores it and hands the stored cards back through `apply`.
class DesktopWidgetsController final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        WindowActivation *windowActivation = nullptr;
        /// The screens' free areas in toolkit coordinates, the main screen first; none: the application's screens.
        std::function<std::vector<QRect>()> screens;
        /// The main screen's whole geometry, which stored places count from; none: the application's.
        std::function<QRect()> mainScreen;
        /// What the cards show; none: empty readings.
        std::function<DesktopCardReadings()> readings;
        /// The time the today card is headed with; none: the system clock.
        std::function<ZazovoruVoda::Date()> now;
        /// Told whether a visible device card reads the device model.
        std::function<void(bool visible)> deviceCardShown;
    };

    explicit DesktopWidgetsController(Environment environment, QObject *parent = nullptr);
    ~DesktopWidgetsController() override;

    void apply(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards);
    /// Closes every panel.
    void closeAll();
    /// The readings changed: every open card draws them again.
    void readingsChanged();
    /// The content `card` shows with the current readings (the settings preview draws the same).
    DesktopCardContent contentOf(const ZazovoruVoda::DesktopCardPreference &card) const;

    std::function<void(const ZazovoruVoda::DesktopCardPreference &card)> onChange;
    std::function<void(ZazovoruVoda::WorkbenchRoute route)> onOpen;

Q_SIGNALS:
    /// The readings the cards show changed (the settings previews follow).
    void contentsChanged();

public:
    DesktopCardPanel *panel(ZazovoruVoda::DesktopCardKind kind) const;
    /// Where a card goes, in toolkit coordinates: its stored place kept on a screen, else its default place.
    QRect frameOf(const ZazovoruVoda::DesktopCardPreference &card) const;

private:
    std::vector<QRect> screens() const;
    QRect mainScreen() const;
    void moved(ZazovoruVoda::DesktopCardKind kind, const QRect &frame);

    Environment m_environment;
    std::map<ZazovoruVoda::DesktopCardKind, std::unique_ptr<DesktopCardPanel>> m_panels;
    std::vector<ZazovoruVoda::DesktopCardPreference> m_cards;
};

} // namespace QuorvelDarireri
