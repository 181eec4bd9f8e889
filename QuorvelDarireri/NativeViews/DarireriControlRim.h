#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

/// The drawn rim of a glass capsule: a faint white sheen, a dark hairline and a bright inner ring, stronger when
/// the capsule marks the selected segment. Mouse-transparent.
class DarireriControlRim : public FlippedView
{
    Q_OBJECT

public:
    explicit DarireriControlRim(QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

} // namespace QuorvelDarireri
