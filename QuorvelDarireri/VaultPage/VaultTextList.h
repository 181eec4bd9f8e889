#pragma once

#include "QuorvelDarireri/DesignKit/WBRecycledList.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class VaultDocumentsModel;

class VaultFormLabel;

/// One row of the text list: the title (or "未命名文本") at 13 points medium in ink over the category name and the
/// time of the last change at 11 points, 52 high, on the accent fill while selected. Rows are pooled by the list and
/// bound to whichever text scrolls into their place.
class VaultTextRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit VaultTextRow(QWidget *parent = nullptr);
    VaultTextRow(const ZazovoruVoda::Uuid &id, const QString &title, const QString &subtitle, bool selected,
                 QWidget *parent = nullptr);

    /// Shows another text (or the same one changed); repaints only when something shown differs.
    void bind(const ZazovoruVoda::Uuid &id, const QString &title, const QString &subtitle, bool selected);
    /// Forgets the text of a row put back in the pool, so no title stays behind in a hidden widget.
    void release();

    ZazovoruVoda::Uuid id() const { return m_id; }
    QString subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    /// Return and Enter open the focused row's text, as Space and a click do (`ButtonKeys`).
    void keyPressEvent(QKeyEvent *event) override;

private:
    ZazovoruVoda::Uuid m_id;
    QString m_subtitle;
    bool m_selected = false;
};

/// The scrolling list of the unlocked page's sidebar over the positions the model lists, read in place from its
/// texts. Rows are 52 high, 2 apart; only those in and near the viewport are bound to row widgets, and rows that
/// leave the view are handed to texts that come into it, so five thousand texts build a screenful of rows. An
/// empty list shows its message ("没有匹配的标题" or "此分类暂无文本") instead.
class VaultTextList final : public WorkbenchScrollView
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 52;
    static constexpr int kSpacing = 2;

    VaultTextList(VaultDocumentsModel &documents, std::function<void(const ZazovoruVoda::Uuid &)> select,
                  QWidget *parent = nullptr);

    /// Lists the texts at `positions` of the model's texts, marks `selected`, and rebinds the rows in view.
    void setTexts(std::vector<std::size_t> positions, const std::optional<ZazovoruVoda::Uuid> &selected,
                  const QString &emptyMessage);

    const std::vector<std::size_t> &positions() const { return m_positions; }
    /// The rows bound now, in list order.
    QList<VaultTextRow *> rows() const;
    VaultFormLabel *emptyLabel() const { return m_empty; }
    int contentHeight() const;
    /// Scrolls the least needed to show the text at `index` of the list.
    void ensureIndexVisible(std::size_t index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void bindText(VaultTextRow &row, std::size_t index) const;
    VaultTextRow *bindRow(VaultTextRow *row, std::size_t index);
    void materialize(bool rebind);

    VaultDocumentsModel &m_documents;
    std::function<void(const ZazovoruVoda::Uuid &)> m_select;
    QWidget *m_canvas;
    VaultFormLabel *m_empty;
    std::vector<std::size_t> m_positions;
    std::optional<ZazovoruVoda::Uuid> m_selected;
    /// The bound rows in the Tab order last given to them, top first (a row gone since reads as none).
    std::vector<QPointer<VaultTextRow>> m_tabOrder;
    WBRecycledList<VaultTextRow> m_rows;
};

} // namespace QuorvelDarireri
