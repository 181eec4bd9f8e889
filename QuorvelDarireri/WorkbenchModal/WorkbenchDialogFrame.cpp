#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

/// The 1-point line above the actions, across the whole width, in the palette's separator colour.
class WorkbenchDialogFrameSeparator final : public QWidget
{
public:
    explicit WorkbenchDialogFrameSeparator(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // It only divides: a screen reader does not stop on it.
        WorkbenchDecoration::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }

    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType())
            update();
        return QWidget::event(event);
    }
};

/// What a control is, for finding the one a form made again in its place: its kind and its name or text.
QString controlIdentity(const QWidget *widget)
{
    QString identity = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('\n') +
                       widget->objectName() + QLatin1Char('\n') + widget->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        identity += QLatin1Char('\n') + button->text();
    return identity;
}

bool takesFocus(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

void WorkbenchDialogFrame::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    // A close button named for its dialog follows the title; one given a name of its own ("关闭弹窗") keeps it.
    const bool namedByTitle = m_close->accessibleName() == QStringLiteral("关闭") + m_title;
    m_title = title;
    setAccessibleName(title);
    m_titleLabel->setText(title);
    if (namedByTitle)
        m_close->setAccessibleName(QStringLiteral("关闭") + title);
}

WorkbenchDialogFrame::WorkbenchDialogFrame(const QString &title, std::function<void()> dismiss, QWidget *content,
                                           const QList<QWidget *> &actions, double maximumBodyHeight, QWidget *parent)
    : QWidget(parent), m_title(title), m_content(content)
{
    setAccessibleName(title);
    setAttribute(Qt::WA_NoSystemBackground);
    // A click on the dialog's empty space keeps the keyboard in the dialog, on the frame itself: Return there is
    // still the default action's and Escape the dialog's, where the page beneath would otherwise take the focus.
    // Never a Tab stop, and never ringed: it is no control.
    setFocusPolicy(Qt::ClickFocus);
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title row and the actions row are containers of their own, which assistive technology reads as groups.
    m_header = new QWidget(this);
    DarireriAccessibility::setRole(m_header, QAccessible::Grouping);
    auto *titleRow = new QHBoxLayout(m_header);
    m_titleRow = titleRow;
    titleRow->setContentsMargins(18, 18, 18, 13);
    titleRow->setSpacing(8);
    m_titleLabel = new QLabel(title, this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(kTitlePixelSize);
    titleFont.setWeight(QFont::Medium);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(kCloseButtonSize), this);
    m_close->setAccessibleName(QStringLiteral("关闭") + title);
    m_dismiss = std::move(dismiss);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    titleRow->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titleRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addWidget(m_header);

    m_body = new WorkbenchDialogBody(content, maximumBodyHeight, 18, 18, this);
    column->addWidget(m_body);
    column->addWidget(new WorkbenchDialogFrameSeparator(this));

    m_footer = new QWidget(this);
    DarireriAccessibility::setRole(m_footer, QAccessible::Grouping);
    m_actions = new QHBoxLayout(m_footer);
    m_actions->setContentsMargins(18, 13, 18, 13);
    m_actions->setSpacing(8);
    column->addWidget(m_footer);
    for (QWidget *action : actions)
        addAction(action);
    if (content)
        content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &WorkbenchDialogFrame::focusMoved);
    applyInk();
}

WorkbenchDialogFrame::~WorkbenchDialogFrame()
{
    // The base class's end takes the focus from the controls and deletes them: neither may reach this frame then.
    disconnect(qApp, &QApplication::focusChanged, this, &WorkbenchDialogFrame::focusMoved);
    if (m_content)
        m_content->removeEventFilter(this);
    if (m_displaced)
        m_displaced->removeEventFilter(this);
}

void WorkbenchDialogFrame::focusMoved(QWidget *old, QWidget *now)
{
    if (now == this)
        return;
    if (m_holdsFocus && old == this) {
        // The person, or the dialog itself, put the focus somewhere: nothing is handed back any more.
        m_holdsFocus = false;
        m_displaced = nullptr;
        return;
    }
    if (old == nullptr || old == m_close || !isAncestorOf(old) || !isVisible() || !isEnabled())
        return;
    // A control the person left on their own is still there and usable; one hidden or disabled under the focus
    // was not left by any step of theirs.
    if (old->isVisible() && old->isEnabled())
        return;
    m_displaced = old;
    m_displacedIdentity = controlIdentity(old);
    m_returnTries = 0;
    m_holdsFocus = true;
    // Held by the frame, out of sight and out of the close button's way, until the control is back.
    setFocus(Qt::OtherFocusReason);
    old->installEventFilter(this);
    scheduleFocusReturn();
}

void WorkbenchDialogFrame::scheduleFocusReturn()
{
    if (m_returnPending || !m_holdsFocus)
        return;
    m_returnPending = true;
    // A form made again hides the old controls before it adds the new ones: they are looked for once it is done.
    QTimer::singleShot(0, this, [this] {
        m_returnPending = false;
        returnFocus();
    });
}

QWidget *WorkbenchDialogFrame::focusReturnTarget() const
{
    if (m_displaced && takesFocus(m_displaced) && isAncestorOf(m_displaced))
        return m_displaced;
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        if (control != m_displaced && takesFocus(control) && controlIdentity(control) == m_displacedIdentity)
            return control;
    if (m_returnTries < kReturnTries)
        return nullptr;
    // The control is gone or stays disabled (a confirm button with its fields emptied): the content's first
    // control that takes focus, once the content takes input again (never the body's scroll view around it).
    for (QWidget *control : controls)
        if (m_content && m_content->isAncestorOf(control) && takesFocus(control))
            return control;
    return nullptr;
}

void WorkbenchDialogFrame::returnFocus()
{
    if (!m_holdsFocus)
        return;
    if (QApplication::focusWidget() != this && QApplication::focusWidget() != nullptr) {
        m_holdsFocus = false;
        m_displaced = nullptr;
        return;
    }
    QWidget *target = focusReturnTarget();
    if (target == nullptr && ++m_returnTries <= kReturnTries) {
        // A control added to a shown form is shown on a later turn of the event loop: it is looked for again.
        scheduleFocusReturn();
        return;
    }
    if (target == nullptr) {
        // Everything is disabled while the dialog works: held until its body or the control takes input again.
        if (QApplication::focusWidget() == nullptr && isVisible() && isEnabled())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    m_holdsFocus = false;
    m_displaced = nullptr;
    // Handed back as focus comes back with the window: no step of the person's, so no button shows a ring for it.
    target->setFocus(Qt::ActiveWindowFocusReason);
}

bool WorkbenchDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holdsFocus && (event->type() == QEvent::EnabledChange || event->type() == QEvent::Show) &&
        (watched == m_content || watched == m_displaced)) {
        m_returnTries = kReturnTries;
        scheduleFocusReturn();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchDialogFrame::keyPressEvent(QKeyEvent *event)
{
    if (!takeKey(event))
        QWidget::keyPressEvent(event);
}

bool WorkbenchDialogFrame::pressDefault(QWidget *dialog, QAbstractButton *defaultButton, QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!plain || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || defaultButton == nullptr)
        return false;
    // A key a focused control of the dialog left unhandled (a check box, a switch, a field) is the default
    // action's; a focused push button other than the default presses itself, so Return on 取消 never saves. A
    // check box or a switch is a button too, but Return is not its key: pressed on one, it saves rather than
    // ticks.
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    const bool pushButton = focused != nullptr && !focused->isCheckable() && dialog->isAncestorOf(focused);
    QAbstractButton *target = pushButton ? focused : defaultButton;
    if (!target->isEnabled() || !target->isVisibleTo(dialog))
        return false;
    target->click();
    event->accept();
    return true;
}

bool WorkbenchDialogFrame::takeKey(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (pressDefault(this, m_default.data(), event))
        return true;
    if (plain && event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        if (hasUnsavedEdits()) {
            // Escape must not drop what the person typed: the close control's way asks first.
            event->accept();
            if (m_dismiss)
                m_dismiss();
            return true;
        }
        if (m_cancel && m_cancel->isEnabled()) {
            event->accept();
            m_cancel->click();
            return true;
        }
    }
    return false;
}

void WorkbenchDialogFrame::setDefaultToPrimaryAction()
{
    QAbstractButton *primary = nullptr;
    for (WBButton *button : m_footer->findChildren<WBButton *>()) {
        const auto *style = std::get_if<WBButtonStyle>(&button->buttonStyle());
        if (style != nullptr && style->primary)
            primary = button;
    }
    m_default = primary;
}

void WorkbenchDialogFrame::setLeadingMark(QWidget *mark)
{
    if (mark == nullptr)
        return;
    mark->setParent(m_header);
    m_titleRow->insertWidget(0, mark, 0, Qt::AlignVCenter);
    m_titleRow->insertSpacing(1, 4);
}

void WorkbenchDialogFrame::addAction(QWidget *action)
{
    if (action == nullptr) {
        m_actions->addStretch(1);
        return;
    }
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

void WorkbenchDialogFrame::applyInk()
{
    // Texts of the frame and of the content that do not choose a colour read in ink, as the frame's foreground.
    const QColor ink = WorkbenchEnvironment::paletteOf(this).ink();
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ink);
    setPalette(palette);
}

bool WorkbenchDialogFrame::event(QEvent *event)
{
    // The environment changes when the appearance does, and when the host adopts the frame.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyInk();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
