/*
 * Builds a label that opts out of mouse events, keyboard focus and text interaction; the
 * parent-only constructor delegates with an empty text.
 */
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

namespace QuorvelDarireri {

PassthroughLabel::PassthroughLabel(QWidget *parent) : PassthroughLabel(QString(), parent) {}

PassthroughLabel::PassthroughLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

} // namespace QuorvelDarireri
