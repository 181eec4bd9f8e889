#include "QuorvelDarireri/NativeViews/DarireriSearchField.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The clear button's place in the field: the field draws its symbol, this button only takes the press and is what
/// a screen reader finds there.
class SearchFieldCancelButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

DarireriSearchField::DarireriSearchField(const QRect &frame, QWidget *parent) : QLineEdit(parent)
{
    setGeometry(frame);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    setFont(darireriFont(13));
    m_cancelButton = new SearchFieldCancelButton(this);
    m_cancelButton->setAccessibleName(QStringLiteral("清除"));
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->setCursor(Qt::ArrowCursor);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &DarireriSearchField::clearAsTheUserDoes);
    connect(this, &QLineEdit::textChanged, this, &DarireriSearchField::placeCancelButton);
    applyColours();
    placeText();
    placeCancelButton();
}

void DarireriSearchField::clearAsTheUserDoes()
{
    clear();
    // The clear button edits like the user does: the filter follows it.
    Q_EMIT textEdited(QString());
}

void DarireriSearchField::placeCancelButton()
{
    m_cancelButton->setGeometry(cancelButtonRect(QRectF(rect())).toAlignedRect());
    m_cancelButton->setVisible(showsCancelButton());
}

QRectF DarireriSearchField::textRect(const QRectF &bounds, const QFont &font)
{
    const double line = std::ceil(QFontMetricsF(font).lineSpacing());
    const double height = std::min(line, bounds.height());
    return QRectF(bounds.left() + 10, bounds.center().y() - height / 2, std::max(bounds.width() - 40, 0.0), height);
}

QRectF DarireriSearchField::cancelButtonRect(const QRectF &bounds)
{
    return QRectF(bounds.right() - 25, bounds.center().y() - 8, 16, 16);
}

void DarireriSearchField::applyColours()
{
    const QColor ink = Palette::ink();
    const QColor placeholder = Palette::current().secondaryText();
    QPalette colours = palette();
    // Setting an unchanged palette would schedule another paint from inside paintEvent.
    if (colours.color(QPalette::Text) == ink && colours.color(QPalette::PlaceholderText) == placeholder &&
        colours.color(QPalette::Base) == QColor(Qt::transparent))
        return;
    colours.setColor(QPalette::Text, ink);
    colours.setColor(QPalette::PlaceholderText, placeholder);
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    setPalette(colours);
}

void DarireriSearchField::placeText()
{
    // The line edit centres its line vertically; the margins put the line where textRect says.
    const QRectF text = textRect(QRectF(rect()), font());
    const int right = std::max(0, int(std::lround(width() - text.right())));
    setTextMargins(10, 0, right, 0);
}

void DarireriSearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeText();
    placeCancelButton();
}

void DarireriSearchField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeText();
}

void DarireriSearchField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tint;
        tint.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(tint,
                         Palette::light() ? QColor::fromRgbF(0, 0, 0, 0.065f) : QColor::fromRgbF(1, 1, 1, 0.065f));
    }
    // The palette is read at drawing time like every launcher view: an appearance change shows at the next redraw.
    applyColours();
    if (!paintsTruncatedText())
        QLineEdit::paintEvent(event);
    if (showsCancelButton()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSymbol(painter, QStringLiteral("xmark.circle.fill"), cancelButtonRect(QRectF(rect())),
                   Palette::current().secondaryText());
    }
}

bool DarireriSearchField::paintsTruncatedText()
{
    // While it is being edited the line edit scrolls to the cursor; otherwise a text too long for the field shows
    // its beginning and ends in "…", where the line edit would show whatever part the cursor left in view.
    if (hasFocus() || text().isEmpty())
        return false;
    // Where the line edit lays its line out: inside the text margins and its own two points on each side.
    const QRectF line = QRectF(contentsRect().marginsRemoved(textMargins())).adjusted(2, 0, -2, 0);
    const QFontMetricsF metrics(font());
    if (metrics.horizontalAdvance(text()) <= line.width())
        return false;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text(), Qt::ElideRight, line.width()));
    return true;
}

void DarireriSearchField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && showsCancelButton() &&
        cancelButtonRect(QRectF(rect())).contains(event->position())) {
        event->accept();
        clearAsTheUserDoes();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void DarireriSearchField::mouseMoveEvent(QMouseEvent *event)
{
    const bool overCancel = showsCancelButton() && cancelButtonRect(QRectF(rect())).contains(event->position());
    setCursor(overCancel ? Qt::ArrowCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(event);
}

} // namespace QuorvelDarireri
