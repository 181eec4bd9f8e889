#pragma once

#include <QPointer>
#include <QScrollArea>
#include <vector>

namespace QuorvelDarireri {

class DarireriBindingListRow;
class DarireriEditing;
class DarireriPanelOwner;
class FlippedView;

/// The launcher's keys as a vertical list (the `list` display mode): one row per shown key, in keyboard order, made
/// once per rebuild of the panel content and never updated in place. Rows launch through the controller, open the
/// key's menu card or its binding editor through the card host, and in binding edit mode swap and remove bindings.
class DarireriBindingListView : public QScrollArea
{
    Q_OBJECT

public:
    /// Row pitch and height in points.
    static constexpr int kRowPitch = 52;
    static constexpr int kRowHeight = 48;

    /// Builds the whole list from the controller's settings, bindings in force and edit mode. The rows' callbacks
    /// hold the controller (through its owner object) and the row weakly.
    DarireriBindingListView(DarireriPanelOwner &owner, DarireriEditing &cards, const QRect &frame,
                            QWidget *parent = nullptr);

    /// The rows in display order, top to bottom.
    const std::vector<DarireriBindingListRow *> &rows() const { return m_rows; }
    /// The row of a key, or null.
    DarireriBindingListRow *row(const std::string &key) const;
    FlippedView *document() const { return m_document; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void installCallbacks(DarireriBindingListRow &row, DarireriPanelOwner &owner, DarireriEditing &cards);

    std::vector<DarireriBindingListRow *> m_rows;
    FlippedView *m_document = nullptr;
};

} // namespace QuorvelDarireri
