/*
 * Shows the system's notification permission as a framed panel with a title, a help text, up to
 * three buttons and an error line. Button presses go out to the device model or the settings
 * opener and do not change the panel themselves. The panel changes when the model emits its
 * changed signal, upon which refresh() reads permission and error again and sets texts and
 * visibility. Which buttons belong to a state is decided in the static actions(), apart from any
 * widget, and refresh() applies that list.
 */
#include "QuorvelDarireri/DevicePage/DeviceNotificationStatusView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Platform/NotificationSettingsOpening.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

// These texts are both the button labels and the keys by which refresh() looks up a button in the
// list from actions(), so both sides have to use the same constants.
const QString kOpenSettings = QStringLiteral("打开通知设置");
const QString kRequest = QStringLiteral("允许系统通知");
const QString kCheck = QStringLiteral("检查权限状态");

} // namespace

// Builds all widgets once; later changes only alter texts and visibility. The settings opener is
// kept as a plain pointer and not owned, so it has to outlive the panel, while the model is held
// by a pointer that clears itself.
DeviceNotificationStatusView::DeviceNotificationStatusView(DeviceStatusModel &model,
                                                           NotificationSettingsOpening *settings, QWidget *parent)
    : QWidget(parent), m_model(&model), m_settings(settings)
{
    setObjectName(QStringLiteral("device-notification-status"));
    auto *layout = new QVBoxLayout(this);
    // The device panel frame: 14 on every side, 12 between the rows.
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout();
    auto *heading = new DeviceRuleLabel(QStringLiteral("系统通知"), 13, &ThemePalette::ink, this);
    heading->setFont(WorkbenchFonts::pixelFont(13, QFont::Medium));
    heading->setWordWrap(false);
    auto *bell = new WorkbenchContentIcon(QStringLiteral("bell.badge"), 13, this);
    header->addWidget(bell);
    header->addWidget(heading);
    header->addStretch(1);
    // Starts empty and is filled by the refresh() at the end of the constructor, as is the error
    // line.
    m_title = new DeviceRuleLabel(QString(), 11, &ThemePalette::text, this);
    m_title->setWordWrap(false);
    header->addWidget(m_title);
    layout->addLayout(header);

    layout->addWidget(new DeviceRuleHelp(
        QStringLiteral("保存并启用通知时才会申请授权。通知关闭或被拒绝不会停止数据采集，也不会影响卡片上的状态颜色。"),
        false, this));

    auto *actions = new QHBoxLayout();
    const WBButtonStyle compact(false, false, true);
    m_open = new WBButton(kOpenSettings, compact, this);
    m_request = new WBButton(kRequest, compact, this);
    m_check = new WBButton(kCheck, compact, this);
    actions->addWidget(m_open);
    actions->addWidget(m_request);
    actions->addWidget(m_check);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_error = new DeviceRuleLabel(QString(), 11, &ThemePalette::warning, this);
    layout->addWidget(m_error);

    connect(m_open, &QAbstractButton::clicked, this, [this] {
        // Without an opener refresh() keeps this button hidden; the check also covers a click
        // raised from code.
        if (m_settings != nullptr)
            m_settings->open();
    });
    connect(m_request, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->requestNotificationPermission();
    });
    connect(m_check, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->refreshNotificationPermission();
    });
    connect(&model, &DeviceStatusModel::changed, this, &DeviceNotificationStatusView::refresh);
    // The signal reports later changes only, so the state at the time of opening has to be read
    // here.
    refresh();
}

QString DeviceNotificationStatusView::title(DeviceNotificationPermission permission)
{
    // The qualified name is needed: inside the class, a plain title(permission) would find this
    // same method and call itself without end.
    return QuorvelDarireri::title(permission);
}

// Depends on nothing but its arguments. Denied with a settings program gives the open and check
// buttons, denied without one gives check alone, undecided gives request and check, and the other
// states give check alone.
QStringList DeviceNotificationStatusView::actions(DeviceNotificationPermission permission, bool canOpenSettings)
{
    QStringList shown;
    if (permission == DeviceNotificationPermission::denied && canOpenSettings)
        shown << kOpenSettings;
    if (permission == DeviceNotificationPermission::notDetermined)
        shown << kRequest;
    shown << kCheck;
    return shown;
}

// Reads the buttons themselves rather than calling actions() again, so it reports what refresh()
// really applied. The order is that of the layout.
QStringList DeviceNotificationStatusView::shownActions() const
{
    QStringList shown;
    for (const WBButton *button : {m_open, m_request, m_check}) {
        // isHidden() tells whether the button itself was hidden. isVisible() would also be false
        // for a wanted button while the panel's window is not on screen.
        if (!button->isHidden())
            shown << button->text();
    }
    return shown;
}

QString DeviceNotificationStatusView::shownTitle() const
{
    return m_title->text();
}

QString DeviceNotificationStatusView::shownError() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void DeviceNotificationStatusView::refresh()
{
    // Once the model is gone the panel keeps the last state it showed.
    if (!m_model)
        return;
    const DeviceNotificationPermission permission = m_model->notificationPermission();
    m_title->setText(title(permission));
    // Having no settings opener counts as being unable to open the settings, so a denied state
    // then offers just the check button.
    const QStringList shown = actions(permission, m_settings != nullptr);
    m_open->setHidden(!shown.contains(kOpenSettings));
    // The check button has no such line because actions() includes it for every state.
    m_request->setHidden(!shown.contains(kRequest));
    const std::optional<QString> &error = m_model->monitoringError();
    // A refusal appears under the buttons just pressed: said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_error, error.value_or(QString()));
    m_error->setText(error.value_or(QString()));
    // A hidden label takes no room in the layout, so the panel closes up when there is no error;
    // shownError() relies on the same flag.
    m_error->setHidden(!error.has_value());
}

// Paints the card surface across the whole widget; the child labels and buttons are drawn on top
// of it afterwards.
void DeviceNotificationStatusView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A device panel stands on the dashboard card's own surface, so it reads as one of the page's cards.
    paintDeviceCardSurface(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
}

} // namespace QuorvelDarireri
