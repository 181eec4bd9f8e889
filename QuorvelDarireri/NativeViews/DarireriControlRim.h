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
    /// Whether the capsule is a text field's (the search bar): its hairline is then the kit's control edge, by
    /// which a field is found at 3:1 from the ground, where a button's capsule is found by its title.
    bool marksField() const { return m_marksField; }
    void setMarksField(bool marksField);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_marksField = false;
};

} // namespace QuorvelDarireri
