#include "QuorvelDarireri/Editors/EditorCardParts.h"

#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

#include <QScrollArea>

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

QScrollArea *scrollView(QWidget *parent, const QRect &frame, QWidget *document)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setGeometry(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false);
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(document);
    // The scroll view makes its document paint a background; the card's glass must show through instead.
    document->setAutoFillBackground(false);
    return scroll;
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
