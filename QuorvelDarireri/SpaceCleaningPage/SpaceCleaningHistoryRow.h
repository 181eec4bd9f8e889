#pragma once

#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchIndex.h"

#include <QAbstractButton>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

class WBButton;
class WBText;

/// One entry of the history list. The list lays a batch out as entries (its header button, and while expanded the
/// match line, the column header, one row per item and the action or search-hint bar, then a separator) and hands
/// each entry that comes near the view to a recycled row of this class, which draws it and keeps the controls and
/// identifiers of that entry.
class SpaceCleaningHistoryRow final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { batchHeader, matchLine, columnHeader, item, actionBar, searchHint, separator };

    /// What the row shows: the match (never copied; the search model keeps it), the item for item rows, and the
    /// page state the entry depends on.
    struct Binding
    {
        Kind kind = Kind::separator;
        const CleaningHistorySearchMatch *match = nullptr;
        const CleaningHistoryItemDisplay *item = nullptr;
        bool expanded = false;
        bool wide = true;
        bool activeQuery = false;
        bool busy = false;
        bool updating = false;
        QTimeZone zone;
    };
    struct Actions
    {
        std::function<void(const ZazovoruVoda::Uuid &batch)> toggle;
        std::function<void(const ZazovoruVoda::Uuid &batch)> restoreBatch;
        std::function<void(const ZazovoruVoda::Uuid &batch)> purge;
        std::function<void(const ZazovoruVoda::Uuid &record)> restoreItem;
        std::function<void(const ZazovoruVoda::Uuid &record)> reveal;
        std::function<void()> clearSearch;
    };

    SpaceCleaningHistoryRow(Actions actions, QWidget *parent = nullptr);

    void bind(const Binding &binding);
    /// A spare row waits hidden and answers to no identifier, so probes only ever find bound rows.
    void release();
    const Binding &binding() const { return m_binding; }
    /// The entry's height at `width` (the list's content width).
    static int heightFor(Kind kind, bool wide, double width);
    /// The action bar keeps info and buttons on one line when both fit.
    static bool actionBarOnOneLine(const CleaningHistorySearchMatch &match, double width);

    WBButton *restoreItemButton() const { return m_restoreItem; }
    WBButton *revealButton() const { return m_reveal; }
    WBButton *purgeButton() const { return m_purge; }
    WBButton *restoreBatchButton() const { return m_restoreBatch; }
    /// The controls Tab stops on in this entry, in the order they stand.
    std::vector<QWidget *> tabStops() const;
    /// The batch header's button over the whole row (hidden on other entries).
    QAbstractButton *headerButton() const { return m_header; }

    static QString statusColourRole(ZazovoruVoda::SpaceCleaningRecordState state);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();
    void paintBatchHeader(QPainter &painter);
    void paintItem(QPainter &painter);

    Actions m_actions;
    Binding m_binding;
    WBButton *m_restoreItem;
    WBButton *m_reveal;
    WBButton *m_purge;
    WBButton *m_restoreBatch;
    WBButton *m_clearSearch;
    QWidget *m_name;
    WBText *m_path;
    QString m_fullPath;
    QWidget *m_status;
    QWidget *m_bytes;
    QWidget *m_allocated;
    QAbstractButton *m_header;
};

} // namespace QuorvelDarireri
