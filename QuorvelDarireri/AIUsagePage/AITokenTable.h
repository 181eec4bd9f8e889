#pragma once

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

class QGridLayout;

namespace QuorvelDarireri {

/// Token records as a table: a 32-high header row ("时间", "来源 / 模型", "输入", "输出") and a 36-high row per
/// record in the order given, each with a one-point separator line along its bottom edge. Cache tokens are not
/// shown. Without records, "此范围内尚无可识别的本机计量记录" stands centred in 80 points under the header. Compact
/// tables (a narrow page) give the time 72 and each figure 52 points, 6 apart; others 92, 74 and 8.
class AITokenTable final : public QWidget
{
    Q_OBJECT

public:
    AITokenTable(const std::vector<ZazovoruVoda::AITokenRecord> &records, bool compact,
                 const std::string &timeZoneIdentifier, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    /// Rows of records, the header not counted.
    int recordRows() const { return m_recordRows; }
    /// The texts of a row left to right: 0 is the header, 1 the first record.
    QStringList rowTexts(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    bool m_compact;
    int m_recordRows = 0;
};

} // namespace QuorvelDarireri
