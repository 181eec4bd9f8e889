#include "QuorvelDarireri/Editors/EditorCardParts.h"


#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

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
    // A thin, quiet scroller in place of the platform's: the lists lie on glass in light and dark looks alike.
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    scroll->setWidget(document);
    // The scroll view makes its document paint a background; the card's glass must show through instead.
    document->setAutoFillBackground(false);
    return scroll;
}

} // namespace QuorvelDarireri::EditorCardParts
