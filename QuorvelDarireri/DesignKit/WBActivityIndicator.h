#pragma once

#include <QTimer>
#include <QWidget>

namespace QuorvelDarireri {

/// A small indeterminate progress indicator: a quarter arc in the text colour turning over a faint ring, twelve
/// steps a second while it is shown. With reduced motion it holds still (the ring and the arc say "busy" without
/// movement). Named for accessibility by its host.
class WBActivityIndicator final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultSize = 16;
    static constexpr int kStepMilliseconds = 83;

    explicit WBActivityIndicator(int size = kDefaultSize, QWidget *parent = nullptr);

    /// Which of the twelve positions the arc is drawn at now.
    int step() const { return m_step; }
    /// Whether the arc is turning (shown, and motion not reduced).
    bool isTurning() const { return m_timer.isActive(); }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QTimer m_timer;
    int m_step = 0;
};

} // namespace QuorvelDarireri
