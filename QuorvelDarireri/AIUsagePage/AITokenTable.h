#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class WorkbenchScrollView;

/// Token records as a table: a 32-high header row ("时间", "来源 / 模型", "输入", "输出") and a 36-high row per
/// record in the order given, each with a one-point separator line along its bottom edge. Cache tokens are not
/// shown. Without records, "此范围内尚无可识别的本机计量记录" stands centred in 80 points under the header. Compact
/// tables (a narrow page) give the time 72 and each figure 52 points, 6 apart; others 92, 74 and 8. Given a scroll
/// height, the rows scroll inside that height under a header that stays.
class AITokenTable final : public QWidget
{
    Q_OBJECT

public:
    AITokenTable(const std::vector<ZazovoruVoda::AITokenRecord> &records, bool compact,
                 const std::string &timeZoneIdentifier, std::optional<int> scrollHeight = std::nullopt,
                 QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    std::optional<int> scrollHeight() const { return m_scrollHeight; }
    /// Rows of records, the header not counted.
    int recordRows() const { return m_recordRows; }
    /// The texts of a row left to right: 0 is the header, 1 the first record (or the empty text).
    QStringList rowTexts(int row) const;
    /// A row: 0 is the header, 1 the first record (or the empty text).
    QWidget *row(int row) const;
    /// The scroll view the rows lie in; none without a scroll height.
    WorkbenchScrollView *scrollView() const { return m_scroll; }

    /// The time column's and each figure column's width.
    int timeWidth() const { return m_timeWidth; }
    int figureWidth() const { return m_figureWidth; }

private:
    QWidget *makeRow(const QStringList &texts, bool header, const QString &tooltip);

    bool m_compact;
    std::optional<int> m_scrollHeight;
    int m_recordRows = 0;
    int m_timeWidth = 0;
    int m_figureWidth = 0;
    QList<QWidget *> m_rows;
    WorkbenchScrollView *m_scroll = nullptr;
};

} // namespace QuorvelDarireri
