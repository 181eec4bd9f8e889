#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

/// A clear child that gives a part its owner draws itself (a figure, a bar segment, a title) an identifier, a
/// spoken text and a frame of its own, so that assistive technology and the self-checks meet that part as an
/// element. It draws nothing and takes no pointer events, so the owner's picture and clicks stay as they are. An
/// empty rectangle hides it: a part drawn with no height is no element.
class WorkbenchAccessibleMarker final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchAccessibleMarker(const QString &identifier, QWidget *parent);

    /// Places the marker over `rect` (in the owner's coordinates), edges rounded to whole points so that
    /// neighbouring parts keep touching; hidden when the rectangle has no positive width and height.
    void place(const QRectF &rect);
    void setText(const QString &text);
};

} // namespace QuorvelDarireri
