/*
 * Puts together the confirmation dialog for one process request and wires its buttons to the
 * callbacks it is given. Free helpers build the body before the dialog object exists, so they
 * leave the labels uncoloured and only tag them with a role. The constructor then adds the
 * buttons, shortcut and default action, and a final pass turns the roles into theme colours. That
 * pass runs again whenever the environment, the parent or the visibility changes. The stored
 * request supplies the object name and the copy handed to `perform`.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessActionDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;

namespace {

QString upperID(const DeviceProcessActionRequest &request)
{
    return QString::fromStdString(request.id().text()).toUpper();
}

/// The target line: a window symbol before the name.
class TargetLine final : public QWidget
{
public:
    // The text is painted rather than held by a label, so the accessible name is what gives a
    // screen reader the target. It keeps the full name even where the painted text is cut short.
    explicit TargetLine(QString name) : m_name(std::move(name))
    {
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        setFont(font);
        setMinimumHeight(20);
        setAccessibleName(m_name);
    }
    // The 24 is the 22 pixels at which the text starts plus 2 to spare, so a name 100 pixels wide
    // asks for 124 and is not elided at that width.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_name) + 24, 20}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read on every paint, so a theme change needs only a repaint here;
        // `applyColors` handles labels and does not touch this widget.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: at a height of 20 the 15 pixel symbol starts at 2.5. It ends at x =
        // 15, which leaves a gap of 7 before the text at 22.
        WorkbenchSymbol::paint(painter, QRectF(0, (height() - 15) / 2.0, 15, 15), QStringLiteral("macwindow"),
                               palette.ink());
        painter.setPen(palette.ink());
        painter.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_name, Qt::ElideRight, width() - 22));
    }

private:
    QString m_name;
};

// The label is returned without a parent and belongs to the caller until a layout takes it in.
// `role` is stored as a dynamic property, which `applyColors` reads later; a label without it
// keeps the colour it has.
QLabel *textLabel(const QString &text, int pixelSize, const char *role)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setProperty("quorvelRole", role);
    return label;
}

// Runs while the base class is still being constructed, so it may use only the request and static
// members, not the dialog's own fields. The widget comes back without a parent and is passed
// straight to the frame.
QWidget *makeBody(const DeviceProcessActionRequest &request)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new TargetLine(QString::fromStdString(request.name)));

    auto *scope = new QWidget;
    auto *scopeRow = new QHBoxLayout(scope);
    scopeRow->setContentsMargins(0, 0, 0, 0);
    QLabel *scopeLabel = textLabel(QStringLiteral("范围"), 12, "text");
    scopeLabel->setMinimumWidth(84);
    scopeLabel->setWordWrap(false);
    QLabel *scopeValue = textLabel(DeviceProcessActionDialog::scopeFor(request), 12, "ink");
    scopeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scopeValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scopeValue->setObjectName(QStringLiteral("device-process-scope"));
    scopeRow->addWidget(scopeLabel);
    // The stretch of 1 gives the value all the width the caption leaves, so its right alignment
    // reaches the edge of the body.
    scopeRow->addWidget(scopeValue, 1);
    column->addWidget(scope);

    column->addWidget(
        textLabel(request.mode == DeviceProcessActionMode::quit
                      ? QStringLiteral("先请求正常退出，让应用有机会保存内容。不直接强制结束；应用提示保存时"
                                       "会等待你处理。")
                      : QStringLiteral("强制结束不会等待应用保存内容。仅在正常退出无响应时使用；不会扩大到"
                                       "之后新出现的进程。"),
                  12, "text"));
    column->addWidget(textLabel(QStringLiteral("提交前重新核验应用身份、PID 与启动时间。系统、自身或身份无法核验的目标"
                                               "不会执行。"),
                                11, "secondary"));
    return body;
}

} // namespace

// Static because the constructor calls it in its initializer list. For a target named "Demo" it
// gives "确认退出 Demo？" for a quit and "强制结束 Demo？" for any other mode.
QString DeviceProcessActionDialog::titleFor(const DeviceProcessActionRequest &request)
{
    const QString name = QString::fromStdString(request.name);
    return (request.mode == DeviceProcessActionMode::quit ? QStringLiteral("确认退出 ") : QStringLiteral("强制结束 ")) +
           name + QStringLiteral("？");
}

// With `wholeApplication` set and 3 processes the text is "此应用及已确认的 3 个进程". Without the flag the
// number of processes is not looked at.
QString DeviceProcessActionDialog::scopeFor(const DeviceProcessActionRequest &request)
{
    if (request.wholeApplication)
        return QStringLiteral("此应用及已确认的 ") + QString::number(request.processes.size()) +
               QStringLiteral(" 个进程");
    return QStringLiteral("仅所选进程");
}

DeviceProcessActionDialog::DeviceProcessActionDialog(DeviceProcessActionRequest request, std::function<void()> dismiss,
                                                     std::function<void()> force,
                                                     std::function<void(const DeviceProcessActionRequest &)> perform,
                                                     QWidget *parent)
    : WorkbenchDialogFrame(titleFor(request), dismiss, makeBody(request), {nullptr}, kDefaultMaximumBodyHeight, parent),
      m_request(std::move(request))
{
    // From here on `m_request` has to be used: the parameter was moved into it. The title and body
    // could still read the parameter because the base class is initialized before the member.
    setObjectName(QStringLiteral("device-process-confirmation-") + upperID(m_request));
    // The mode is tested against `quit` alone, as in the title and the body, so a further mode
    // would get the force wording and buttons unless all of these places are changed.
    const bool quit = m_request.mode == DeviceProcessActionMode::quit;

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("device-process-cancel"));
    // The callback is captured by copy, because the constructor's parameter is gone by the time of
    // the click.
    connect(m_cancel, &QPushButton::clicked, this, [dismiss] { dismiss(); });
    addAction(m_cancel);
    if (quit) {
        // A plain button whose title is in the danger colour: the kit's destructive variant of the standard style.
        m_switchToForce = new WBButton(QStringLiteral("强制结束"), WBButtonStyle(false, true, false));
        // In a force confirmation this block is skipped and `m_switchToForce` stays null, so users
        // of `switchToForceButton()` have to check it. The click calls only `force`; neither
        // `perform` nor `dismiss` runs from here.
        m_switchToForce->setObjectName(QStringLiteral("device-process-switch-force"));
        connect(m_switchToForce, &QPushButton::clicked, this, [force] { force(); });
        addAction(m_switchToForce);
    }
    // Quit confirms in the primary style (its title in the surface colour); force in the standard style with its
    // title in the danger colour.
    m_confirm = new WBButton(quit ? QStringLiteral("请求正常退出") : QStringLiteral("强制结束"),
                             WBButtonStyle(quit, !quit, false));
    // Both modes share this object name. Code that finds the button by name has to ask
    // `request().mode` which action it confirms.
    m_confirm->setObjectName(QStringLiteral("device-process-quit-confirm"));
    // The request is copied: `dismiss` clears the page's pending request, which may own this dialog.
    const DeviceProcessActionRequest confirmed = m_request;
    // `perform` comes first, and nothing follows `dismiss`, since the dialog may not outlive that
    // call. The captures are copies, so the handler reads no member of the dialog.
    connect(m_confirm, &QPushButton::clicked, this, [perform, dismiss, confirmed] {
        perform(confirmed);
        dismiss();
    });
    addAction(m_confirm);

    // Escape presses the cancel button instead of calling `dismiss` itself, so both ways out share
    // one path. The context limits it to times when the focus is on the dialog or one of its
    // children.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_cancel, &QPushButton::click);
    // Return confirms, except on a focused button, which presses itself: a shortcut here confirmed the quit or the
    // forced end even with the focus on "取消".
    setDefaultButton(m_confirm);
    // The dialog opens on its confirm button, so Return right away confirms, as the default action should; Tab
    // then reaches "取消", where Return cancels.
    setInitialFocus(m_confirm);
    applyColors();
}

bool DeviceProcessActionDialog::event(QEvent *event)
{
    // The base class handles the event first, so the colours are set on the state it leaves
    // behind. Its result is returned unchanged: recolouring does not count as handling the event.
    const bool handled = WorkbenchDialogFrame::event(event);
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColors();
    return handled;
}

void DeviceProcessActionDialog::applyColors()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // The search is recursive and covers every label below the dialog, including any that the
    // frame made itself. Those without a role are skipped, so their colours stay as they are.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString role = label->property("quorvelRole").toString();
        if (role.isEmpty())
            continue;
        // "text" has no test of its own: any role other than "secondary" and "ink", a misspelt one
        // included, ends up with the plain text colour.
        const QColor color = role == QLatin1String("secondary") ? palette.secondaryText()
                             : role == QLatin1String("ink")     ? palette.ink()
                                                                : palette.text();
        // Only the `WindowText` entry, with which a label draws its text, is replaced in a copy of
        // the label's palette; the other entries are kept.
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, color);
        label->setPalette(labelPalette);
    }
}

} // namespace QuorvelDarireri
