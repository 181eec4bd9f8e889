#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include "ZazovoruVoda/Device/DeviceProcessActionMode.h"

#include <QMenu>
#include <QPointer>
#include <functional>

namespace QuorvelDarireri {

/// The "…" button at the end of every explorer row. It draws itself and opens a menu titled after the row with
/// three items: view details, quit and force-quit. The menu never acts on a process: details calls `viewDetails`,
/// the two actions only ask the page for a confirmation through `request`. An item that was disabled when the menu
/// was built can never reach its call, even when its action is triggered directly. A menu keeps the calls the button
/// held when it was built: setting the button up for another row while the menu is open never redirects it.
class DeviceProcessMenuButton final : public ClickableButton
{
    Q_OBJECT

public:
    explicit DeviceProcessMenuButton(QWidget *parent = nullptr);

    void setProcessName(const QString &name);
    QString processName() const { return m_processName; }
    void setWholeApplication(bool wholeApplication) { m_wholeApplication = wholeApplication; }
    bool wholeApplication() const { return m_wholeApplication; }
    void setCanQuit(bool canQuit) { m_canQuit = canQuit; }
    bool canQuit() const { return m_canQuit; }
    void setCanForce(bool canForce) { m_canForce = canForce; }
    bool canForce() const { return m_canForce; }
    void setViewDetails(std::function<void()> viewDetails) { m_viewDetails = std::move(viewDetails); }
    void setRequest(std::function<void(ZazovoruVoda::DeviceProcessActionMode)> request)
    {
        m_request = std::move(request);
    }
    /// The symbol's colour at rest (the row's text colour).
    void setTextColor(const QColor &color);
    /// Asked first on every opening: the owner sets the button up for the row it is drawn on now, and answers false
    /// when no row lies there any more, and the menu does not open.
    void setBeforeOpening(std::function<bool()> check) { m_beforeOpening = std::move(check); }

    /// A new menu from the current fields, not shown; the caller owns it.
    QMenu *makeActionsMenu();
    /// Opens the menu below the button, its right edge flush with the button's, and returns when it closes. Does
    /// nothing while the button is disabled or outside a window.
    void openActionsMenu();
    /// The menu while it is open.
    QMenu *activeMenu() const { return m_activeMenu; }
    /// Whether the menu that closed last closed on a chosen item (not on Escape or a click beside it).
    bool lastMenuChoseItem() const { return m_lastMenuChoseItem; }
    bool hovering() const { return m_hovering; }

    QSize sizeHint() const override { return {28, 28}; }

Q_SIGNALS:
    /// The menu opened (true) or closed (false).
    void menuOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_processName = QStringLiteral("进程");
    bool m_wholeApplication = false;
    bool m_canQuit = false;
    bool m_canForce = false;
    std::function<void()> m_viewDetails;
    std::function<void(ZazovoruVoda::DeviceProcessActionMode)> m_request;
    std::function<bool()> m_beforeOpening;
    std::optional<QColor> m_textColor;
    QPointer<QMenu> m_activeMenu;
    bool m_hovering = false;
    bool m_lastMenuChoseItem = false;
};

} // namespace QuorvelDarireri
