#include "QuorvelDarireri/Editors/EditorControls.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>
#include <QTextLayout>

namespace QuorvelDarireri::EditorControls {

namespace {

/// Paints a card text field's rounded bezel under the line edit's own text: a faint white fill and a thin contrast
/// rim, in the palette current at paint time.
class EditorTextFieldBezel final : public QObject
{
public:
    explicit EditorTextFieldBezel(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto *field = qobject_cast<QWidget *>(watched)) {
                QPainter painter(field);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath bezel;
                bezel.addRoundedRect(QRectF(field->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
                painter.fillPath(bezel, QColor::fromRgbF(1, 1, 1, 0.04f));
                painter.setPen(QPen(Palette::contrast(0.14), 1));
                painter.drawPath(bezel);
            }
        return false;
    }
};

// The text broken into the lines it takes when wrapped anywhere at `width`.
QStringList wrappedAnywhere(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

PassthroughLabel *makeLabel(QWidget *parent, const QString &text, const QRect &frame, qreal size, const QColor &color,
                            QFont::Weight weight, Qt::Alignment alignment, int lines)
{
    auto *label = new PassthroughLabel(parent);
    label->setGeometry(frame);
    label->setFont(darireriFont(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= lines == 1 ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(alignment);
    if (lines == 1) {
        setLineText(label, text);
    } else {
        label->setWordWrap(true);
        label->setText(text);
        label->setAccessibleName(text);
    }
    label->show();
    return label;
}

void setLineText(QLabel *label, const QString &text)
{
    // One line cut at the tail with an ellipsis, as the kit's text drawing does.
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(label->text() != text ? text : QString());
    label->setAccessibleName(text);
}

void setMiddleTruncatedText(PassthroughLabel *label, const QString &text, int lines)
{
    const int width = label->width();
    const QFontMetrics metrics(label->font());
    QString shown = text;
    QStringList wrapped = wrappedAnywhere(shown, label->font(), width);
    // Cut the middle a little more at a time until the rest wraps into the allowed lines.
    for (int budget = width * lines; wrapped.size() > lines && budget > 0; budget -= metrics.averageCharWidth()) {
        shown = metrics.elidedText(text, Qt::ElideMiddle, budget);
        wrapped = wrappedAnywhere(shown, label->font(), width);
    }
    label->setWordWrap(true);
    label->setText(wrapped.join(QLatin1Char('\n')));
    label->setToolTip(shown == text ? QString() : text);
    label->setAccessibleName(text);
}

ActionButton *makeButton(QWidget *parent, const QString &title, const QString &symbol, const QRect &frame, bool primary,
                         bool border, std::function<void()> action)
{
    auto *button = new ActionButton(title, symbol, frame, std::move(action), parent);
    button->setPrimary(primary);
    button->setBorder(border);
    button->show();
    return button;
}

ActionButton *makeIconButton(QWidget *parent, const QString &symbol, const QString &label, const QRect &frame,
                             std::function<void()> action)
{
    ActionButton *button = makeButton(parent, QString(), symbol, frame, false, false, std::move(action));
    nameIconButton(button, label);
    return button;
}

void nameIconButton(ActionButton *button, const QString &label)
{
    button->setAccessibleName(label);
    button->setToolTip(label);
    DarireriAccessibility::setRole(button, QAccessible::Button);
}

void styleTextField(QLineEdit *field, const QRect &frame, const QString &placeholder)
{
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(darireriFont(13));
    field->setFrame(false);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setAutoFillBackground(false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Palette::ink());
    palette.setColor(QPalette::PlaceholderText, Palette::secondaryText());
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    field->setPalette(palette);
    field->setTextMargins(8, 0, 8, 0);
    // The bezel is painted, not style-sheeted: a style sheet's rounded border is drawn without antialiasing and
    // leaves ragged corners on the glass.
    field->installEventFilter(new EditorTextFieldBezel(field));
}

int characterCount(const QString &text)
{
    return int(ZazovoruVoda::Text::characterCount(text.toStdString()));
}

} // namespace QuorvelDarireri::EditorControls
