#pragma once

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

/// The frame of a scrolling page: the page's content, at most as wide as the environment's page maximum width,
/// at the top leading corner inside the environment's page insets, in a frame as wide as the page scroll.
class WorkbenchPageCanvas final : public QWidget
{
    Q_OBJECT

public:
    /// Takes ownership of `content` (none: an empty canvas of the insets' height).
    explicit WorkbenchPageCanvas(QWidget *content = nullptr, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    /// Where the content lies for a canvas of `width`.
    QRect contentRect(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int contentHeight(int width) const;
    void layoutContent();

    QPointer<QWidget> m_content;
};

} // namespace QuorvelDarireri
