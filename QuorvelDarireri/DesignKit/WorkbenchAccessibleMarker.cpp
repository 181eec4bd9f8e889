#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"

#include <cmath>

namespace QuorvelDarireri {

WorkbenchAccessibleMarker::WorkbenchAccessibleMarker(const QString &identifier, QWidget *parent) : QWidget(parent)
{
    setObjectName(identifier);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void WorkbenchAccessibleMarker::place(const QRectF &rect)
{
    // Each edge rounds on its own, so a column of parts that meet in fractions of a point still meets exactly.
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    if (!(rect.width() > 0) || !(rect.height() > 0) || right <= left || bottom <= top) {
        hide();
        return;
    }
    setGeometry(left, top, right - left, bottom - top);
    show();
}

void WorkbenchAccessibleMarker::setText(const QString &text)
{
    setAccessibleName(text);
}

} // namespace QuorvelDarireri
