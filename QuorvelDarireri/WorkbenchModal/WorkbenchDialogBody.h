#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchScrollView;

/// The scrolling middle of a dialog: exactly as tall as its content (plus the padding, which lies inside the
/// scrolled area so the scroller runs along the dialog's edge and the last field scrolls fully into view), never
/// below 36 points, and at most the smaller of its maximum height and the room the modal host leaves for a body;
/// beyond that it scrolls. Also used alone by dialogs with a header of their own.
class WorkbenchDialogBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultMaximumHeight = 480;
    static constexpr double kDefaultPadding = 18;
    static constexpr double kMinimumHeight = 36;
    /// The height before the content was first measured.
    static constexpr double kUnmeasuredHeight = 60;
    /// A new measurement closer than this to the last one is noise from fractional layout and is ignored.
    static constexpr double kMeasurementTolerance = 0.25;

    explicit WorkbenchDialogBody(QWidget *content, double maximumHeight = kDefaultMaximumHeight,
                                 double horizontalPadding = kDefaultPadding, double bottomPadding = kDefaultPadding,
                                 QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    WorkbenchScrollView *scrollView() const { return m_scroll; }
    double maximumHeight() const { return m_maximumHeight; }
    double horizontalPadding() const { return m_horizontalPadding; }
    double bottomPadding() const { return m_bottomPadding; }

    /// The room the modal host leaves (positive infinity outside a dialog).
    double viewportLimit() const;
    /// The last accepted measurement of the padded content; 0 before the first.
    double measuredHeight() const { return m_measuredHeight; }
    /// Takes a measurement of the padded content: one that is not finite or not above 0 is ignored, as is one
    /// within 0.25 points of the last; otherwise it becomes the measured height and the body asks for a new layout.
    void reportMeasuredHeight(double height);
    /// min(60, limit) before any measurement, then min(max(measured, 36), limit), with limit = min(viewport
    /// limit, maximum height).
    double bodyHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The padded content's ideal height at a width of the body.
    double measureAt(int width) const;
    /// Applies the measurement rule; answers whether the measured height changed.
    bool acceptMeasurement(double height) const;

    QWidget *m_content;
    QWidget *m_padded;
    WorkbenchScrollView *m_scroll;
    double m_maximumHeight;
    double m_horizontalPadding;
    double m_bottomPadding;
    mutable double m_measuredHeight = 0;
};

} // namespace QuorvelDarireri
