#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"

#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::Text, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    widget->setPalette(palette);
}

/// A focus change caused only by another window becoming active (such as the combo's own choice list) leaves the
/// typing where it was.
bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

/// The combo whose typed text was refused because a press elsewhere in its window took the focus, until the click
/// of that press is over. A press on a dialog's confirming button takes the focus before the button acts, so the
/// text is refused (and the field reverted) before the dialog asks for the pending edit: the refusal must still
/// stop that confirmation, as it does when the confirmation comes from the keyboard.
class PressRefusal final : public QObject
{
public:
    static PressRefusal &shared()
    {
        static auto *refusal = new PressRefusal(qApp);
        return *refusal;
    }

    void hold(WBEditableComboSurface *surface)
    {
        m_surface = surface;
        qApp->installEventFilter(this);
    }

    /// The combo refused in `window`, once: the hold ends when it is asked for.
    WBEditableComboSurface *take(QWidget *window)
    {
        WBEditableComboSurface *surface = m_surface;
        if (surface == nullptr || surface->window() != window)
            return nullptr;
        release();
        return surface;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The click acts while its release is delivered: the hold ends once that delivery is over. A key ends it
        // at once, as a press that led to no click is over by then.
        if (event->type() == QEvent::MouseButtonRelease) {
            QTimer::singleShot(0, this, [this] { release(); });
        } else if (event->type() == QEvent::KeyPress) {
            release();
        }
        return false;
    }

private:
    using QObject::QObject;

    void release()
    {
        m_surface = nullptr;
        qApp->removeEventFilter(this);
    }

    QPointer<WBEditableComboSurface> m_surface;
};

} // namespace

// MARK: text field

WBComboTextField::WBComboTextField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    // Qt 6.4 cannot ask for tabular figures; the desktop's sans fonts (DejaVu, Noto) draw digits of equal width
    // by default, so a changing number does not shift.
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAutoFillBackground(false);
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_began) {
            m_began = true;
            Q_EMIT editingBegan();
        }
    });
}

WBEditableComboSurface *WBComboTextField::surface() const
{
    return qobject_cast<WBEditableComboSurface *>(parentWidget());
}

void WBComboTextField::keyPressEvent(QKeyEvent *event)
{
    m_focusedByPress = false;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (WBEditableComboSurface *owner = surface(); owner != nullptr && owner->revertPendingText()) {
            event->accept();
        } else {
            // Nothing pending: Escape travels on to the enclosing dialog.
            event->ignore();
        }
        return;
    case Qt::Key_Down:
        if (openChoices) {
            openChoices();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (WBEditableComboSurface *owner = surface()) {
            owner->commitTypedValue();
        }
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void WBComboTextField::mousePressEvent(QMouseEvent *event)
{
    // The window gives the focus before the press arrives, so the press itself cannot tell a first press from
    // one into a field already being typed in.
    const bool opens = m_focusedByPress && event->button() == Qt::LeftButton;
    m_focusedByPress = false;
    QLineEdit::mousePressEvent(event);
    // The list takes the keys while it is open (typing picks a row); Escape or a choice hands them back here.
    if (opens && openChoices) {
        openChoices();
    }
}

void WBComboTextField::focusInEvent(QFocusEvent *event)
{
    m_focusedByPress = event->reason() == Qt::MouseFocusReason && !m_editing;
    m_editing = true;
    QLineEdit::focusInEvent(event);
}

void WBComboTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_focusedByPress = false;
    if (isWindowSwitch(event->reason()) || !m_editing) {
        return;
    }
    m_endedByPress = event->reason() == Qt::MouseFocusReason;
    m_editing = false;
    m_began = false;
    Q_EMIT editingEnded();
}

// MARK: menu button

WBComboMenuButton::WBComboMenuButton(QWidget *parent) : WBPopUpButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void WBComboMenuButton::setFieldFocused(bool focused)
{
    m_fieldFocused = focused;
    update();
}

void WBComboMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = themePalette();
    const bool enabled = isEnabled();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, palette.controlFill());
    const bool emphasised = enabled && (hovering() || m_fieldFocused || isHighlighted());
    painter.setPen(QPen(emphasised ? withAlpha(palette.accent(), 0.5) : palette.border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    WorkbenchSymbol::paint(painter, QRectF(width() - 18, (height() - 9) / 2.0, 9, 9), QStringLiteral("chevron.down"),
                           withAlpha(palette.ink(), enabled ? 0.7 : 0.35));
}

void WBComboMenuButton::enterEvent(QEnterEvent *event)
{
    WBPopUpButton::enterEvent(event);
    setHovering(isEnabled());
    update();
}

void WBComboMenuButton::leaveEvent(QEvent *event)
{
    WBPopUpButton::leaveEvent(event);
    setHovering(false);
    update();
}

// MARK: surface

WBEditableComboSurface::WBEditableComboSurface(QWidget *parent) : QWidget(parent)
{
    m_choices = new WBComboMenuButton(this);
    m_field = new WBComboTextField(this);
    m_unit = new QLabel(this);
    QFont unitFont = m_unit->font();
    unitFont.setPixelSize(11);
    m_unit->setFont(unitFont);
    m_unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_unit->setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont buttonFont = m_choices->font();
    buttonFont.setPixelSize(12);
    m_choices->setFont(buttonFont);
    m_choices->setChoiceReturnTarget(m_field);
    connect(m_choices, &WBPopUpButton::activated, this, &WBEditableComboSurface::choseOption);

    QPointer<WBEditableComboSurface> self(this);
    m_field->openChoices = [self] {
        if (self) {
            self->m_choices->performClick();
        }
    };
    connect(m_field, &WBComboTextField::editingBegan, this, [this] { m_choices->setFieldFocused(true); });
    connect(m_field, &WBComboTextField::editingEnded, this, &WBEditableComboSurface::endEditing);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(100, 32);
}

void WBEditableComboSurface::configure(const QString &title, const QString &selection, const QStringList &options,
                                       const QString &suffix, const ThemePalette &palette, bool enabled)
{
    m_acceptedValue = selection;
    if (!m_field->isEditing() && m_field->text() != selection) {
        m_field->setText(selection);
    }
    m_values = options;

    QStringList titles;
    for (const QString &option : options) {
        titles.append(suffix.isEmpty() ? option : option + QLatin1Char(' ') + suffix);
    }
    if (m_choices->itemTitles() != titles) {
        m_choices->removeAllItems();
        for (const QString &itemTitle : titles) {
            m_choices->addItem(itemTitle);
        }
    }
    m_choices->selectItem(static_cast<int>(options.indexOf(selection)));
    for (int index = 0; index < options.size(); ++index) {
        m_choices->setItemOn(index, options[index] == selection);
    }

    m_field->setEnabled(enabled);
    m_choices->setEnabled(enabled && !options.isEmpty());

    m_choices->setWorkbenchTheme(palette.theme());
    m_choices->setInterfaceOpacity(palette.opacity());
    m_choices->setInterfaceLight(palette.light());
    m_choices->setArtwork(palette.appearance());

    const double alpha = enabled ? 1.0 : 0.4;
    setTextColor(m_field, withAlpha(palette.ink(), alpha));
    m_unit->setText(suffix);
    setTextColor(m_unit, withAlpha(palette.text(), alpha));

    m_field->setAccessibleName(title);
    m_field->setToolTip(title + QStringLiteral("：可输入或从下拉列表选择"));
    m_choices->setAccessibleName(title + QStringLiteral("选项"));
    m_choices->setAccessibleValue(selection);

    layoutParts();
    m_choices->update();
}

bool WBEditableComboSurface::commitTypedValue()
{
    if (!m_field->isEnabled()) {
        m_field->setText(m_acceptedValue);
        return false;
    }
    const QString text = m_field->text().trimmed();
    const QString previous = m_acceptedValue;
    if (commitValue && commitValue(text)) {
        // The owner may have pushed its own form of the value (07 for a typed 7) during the call.
        if (m_acceptedValue == previous) {
            m_acceptedValue = text;
        }
        if (!m_field->isEditing()) {
            m_field->setText(m_acceptedValue);
        }
        return true;
    }
    m_field->setText(m_acceptedValue);
    return false;
}

void WBEditableComboSurface::choseOption()
{
    const int index = m_choices->indexOfSelectedItem();
    if (!m_choices->isEnabled() || index < 0 || index >= m_values.size()) {
        return;
    }
    m_field->setText(m_values[index]);
    commitTypedValue();
    // The field's text is its editor's text here, so typing continues from the chosen value.
}

bool WBEditableComboSurface::revertPendingText()
{
    if (m_field->text() == m_acceptedValue) {
        return false;
    }
    m_field->setText(m_acceptedValue);
    return true;
}

void WBEditableComboSurface::endEditing()
{
    const bool accepted = commitTypedValue();
    m_choices->setFieldFocused(false);
    if (!accepted && m_field->m_endedByPress) {
        PressRefusal::shared().hold(this);
    }
}

bool WBEditableComboSurface::commitPendingEdit(QWidget *window)
{
    if (window == nullptr) {
        return true;
    }
    if (WBEditableComboSurface *refused = PressRefusal::shared().take(window->window())) {
        // The press on the confirming control ended the editing with a refused text: the field is back on its
        // last accepted value, and the person goes on typing there.
        QApplication::beep();
        refused->m_field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    auto *field = qobject_cast<WBComboTextField *>(window->window()->focusWidget());
    if (field == nullptr || !field->isEditing()) {
        return true;
    }
    WBEditableComboSurface *surface = field->surface();
    if (surface == nullptr) {
        return true;
    }
    if (!surface->commitTypedValue()) {
        QApplication::beep();
        return false;
    }
    // Ending the editing commits the same text once more, as leaving the field always does.
    field->clearFocus();
    return !field->hasFocus();
}

void WBEditableComboSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void WBEditableComboSurface::layoutParts()
{
    const int w = width();
    const int h = height();
    m_choices->setGeometry(0, 0, w, h);
    const int unitWidth = m_unit->text().isEmpty() ? 0 : 15;
    m_field->setGeometry(9, (h - 18) / 2, std::max(12, w - 35 - unitWidth), 18);
    m_unit->setGeometry(std::max(0, w - 25 - unitWidth), (h - 16) / 2, unitWidth, 16);
}

} // namespace QuorvelDarireri
