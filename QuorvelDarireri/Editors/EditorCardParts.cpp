#include "QuorvelDarireri/Editors/EditorCardParts.h"

#include "QuorvelDarireri/NativeViews/DarireriScroller.h"

#include <QLabel>
#include <QScrollArea>

namespace QuorvelDarireri::EditorCardParts {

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
    // The launcher's own thin scroller, so every list scrolls alike over the glass.
    scroll->setVerticalScrollBar(new DarireriScroller(scroll));
    scroll->setWidget(document);
    // The scroll view makes its document paint a background; the card's glass must show through instead.
    document->setAutoFillBackground(false);
    return scroll;
}

} // namespace QuorvelDarireri::EditorCardParts
