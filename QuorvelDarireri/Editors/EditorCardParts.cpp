#include "QuorvelDarireri/Editors/EditorCardParts.h"

#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

namespace QuorvelDarireri::EditorCardParts {

QLabel *label(QWidget *parent, const QString &text, const QRect &frame, int size, const QColor &colour, int weight)
{
    auto *label = new PassthroughLabel(parent);
    label->setGeometry(frame);
    label->setFont(darireriFont(size, QFont::Weight(weight)));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line cut at the tail, as the cards measure their texts to fixed frames.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, frame.width()));
    if (label->text() != text)
        label->setToolTip(text);
    setLabelColour(label, colour);
    return label;
}

void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    label->setPalette(colours);
}

ActionButton *button(QWidget *parent, const QString &title, const QString &symbol, const QRect &frame, bool primary,
                     bool bordered, std::function<void()> action)
{
    auto *button = new ActionButton(title, symbol, frame, std::move(action), parent);
    button->setPrimary(primary);
    button->setBorder(bordered);
    return button;
}

} // namespace QuorvelDarireri::EditorCardParts
