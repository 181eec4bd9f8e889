/*
 * Paints one candidate by hand and runs a stored callback when the row is clicked. The veil behind
 * the row depends on three inputs: the hover flag kept by the enter and leave handlers, the
 * outline flag set from outside through setKeyboardSelected(), and the button's own isDown(). Both
 * flag changes request a repaint, and paintEvent() then asks subtitle() whether the name has the
 * row to itself or shares it with a file name.
 */
#include "QuorvelDarireri/Editors/TargetChoiceRow.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

TargetChoiceRow::TargetChoiceRow(ZazovoruVoda::LaunchTarget target, bool keyboardSelected, bool showsSubtitle,
                                 std::function<void()> selectedAction, QWidget *parent)
    : ClickableButton(parent), m_target(std::move(target)), m_keyboardSelected(keyboardSelected),
      m_showsSubtitle(showsSubtitle), m_selectedAction(std::move(selectedAction))
{
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QString::fromStdString(m_target.name));
    setToolTip(QString::fromStdString(m_target.location));
    // The focus stays in the filter while the arrow keys move the outline: a screen reader hears which row Return
    // picks from the row's selected state.
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::listRow, m_keyboardSelected);
    // Calling an empty std::function throws, so a row built without an action simply ignores its
    // click.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_selectedAction)
            m_selectedAction();
    });
}

// The stored flag drives the painting and the accessible state drives screen readers, so both must
// change here together.
void TargetChoiceRow::setKeyboardSelected(bool selected)
{
    m_keyboardSelected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    update();
}

QString TargetChoiceRow::subtitle() const
{
    if (!m_showsSubtitle || m_target.kind != ZazovoruVoda::TargetKind::app)
        return {};
    // completeBaseName() cuts only the last suffix: "/Apps/Code.app" named "Editor" gives "Code",
    // while "/Apps/My.Tool.app" gives "My.Tool". A location ending in a slash has no file name and
    // yields no subtitle.
    const QString fileName = QFileInfo(QString::fromStdString(m_target.location)).completeBaseName();
    const QString name = QString::fromStdString(m_target.name);
    if (fileName.isEmpty() || QString::localeAwareCompare(name.toCaseFolded(), fileName.toCaseFolded()) == 0)
        return {};
    return fileName;
}

void TargetChoiceRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    ClickableButton::enterEvent(event);
}

void TargetChoiceRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    ClickableButton::leaveEvent(event);
}

void TargetChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    if (pressed || m_hovered || m_keyboardSelected) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 7, 7);
        // Pressed wins over hovered, and hovered over the keyboard outline, so a selected row
        // under the pointer gets 0.07, not 0.035.
        const double alpha = pressed ? 0.13 : m_hovered ? 0.07 : 0.035;
        // A white veil vanishes on the light card; the palette's contrast colour is white only on the dark one.
        painter.fillPath(background, Palette::contrast(alpha));
    }

    const bool shortcut = m_target.kind == ZazovoruVoda::TargetKind::shortcut;
    const double textX = shortcut ? 40 : 46;
    // Keeps 12 px free at the right edge: an application row 300 wide leaves 300 − 46 − 12 = 242
    // for the text.
    const double textWidth = width() - textX - 12;
    if (shortcut)
        drawSymbol(painter, QStringLiteral("sparkles"), QRectF(10, 10, 20, 20), Palette::text());
    else if (!drawIcon(painter, m_target, false, QRectF(10, 10, 24, 24)))
        repaintOnIconArrival(*this);

    const QString name = QString::fromStdString(m_target.name);
    const QString second = subtitle();
    if (!second.isEmpty()) {
        drawText(painter, name, QRectF(textX, 4, textWidth, 20), Palette::ink(), Qt::AlignLeft, 13, QFont::Medium);
        drawText(painter, second, QRectF(textX, 23, textWidth, 15), Palette::secondaryText(), Qt::AlignLeft, 11);
        return;
    }
    drawText(painter, name, QRectF(textX, shortcut ? 12 : 13, textWidth, 20), Palette::ink(), Qt::AlignLeft, 13,
             QFont::Medium);
}

} // namespace QuorvelDarireri
