#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"

#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QGridLayout>
#include <QPainter>

namespace QuorvelDarireri {

namespace {

constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 36;

WBText *cell(const QString &text, WBText::Role role, Qt::Alignment alignment, int height)
{
    auto *made = new WBText(text, 11, role, false);
    made->setAlignment(alignment | Qt::AlignVCenter);
    made->setFixedHeight(height);
    return made;
}

} // namespace

AITokenTable::AITokenTable(const std::vector<ZazovoruVoda::AITokenRecord> &records, bool compact,
                           const std::string &timeZoneIdentifier, QWidget *parent)
    : QWidget(parent), m_compact(compact)
{
    setObjectName(QStringLiteral("qz.ai.tokens.table"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(compact ? 6 : 8);
    m_grid->setVerticalSpacing(0);
    const QString titles[] = {QStringLiteral("时间"), QStringLiteral("来源 / 模型"), QStringLiteral("输入"),
                              QStringLiteral("输出")};
    for (int column = 0; column < 4; ++column)
        m_grid->addWidget(
            cell(titles[column], WBText::Role::secondary, column >= 2 ? Qt::AlignRight : Qt::AlignLeft, kHeaderHeight),
            0, column);
    const int timeWidth = compact ? 72 : 92;
    const int figureWidth = compact ? 52 : 74;
    m_grid->setColumnMinimumWidth(0, timeWidth);
    m_grid->setColumnMinimumWidth(2, figureWidth);
    m_grid->setColumnMinimumWidth(3, figureWidth);
    m_grid->setColumnStretch(1, 1);
    if (records.empty()) {
        auto *empty =
            new WBText(QStringLiteral("此范围内尚无可识别的本机计量记录"), 11, WBText::Role::secondary, false);
        empty->setObjectName(QStringLiteral("qz.ai.tokens.table.empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        m_grid->addWidget(empty, 1, 0, 1, 4);
        return;
    }
    int row = 1;
    for (const auto &record : records) {
        const QString name = QString::fromUtf8(ZazovoruVoda::displayName(record.provider)) + QStringLiteral(" · ") +
                             QString::fromStdString(record.model);
        // The time and the figures keep their columns; a long model name is cut at its own.
        m_grid->addWidget(cell(readingTimeText(record.timestamp, timeZoneIdentifier), WBText::Role::secondary,
                               Qt::AlignLeft, kRowHeight),
                          row, 0);
        auto *model = cell(name, WBText::Role::text, Qt::AlignLeft, kRowHeight);
        model->setToolTip(name);
        model->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_grid->addWidget(model, row, 1);
        m_grid->addWidget(cell(compactTokenCount(record.tokens.input), WBText::Role::ink, Qt::AlignRight, kRowHeight),
                          row, 2);
        m_grid->addWidget(
            cell(compactTokenCount(record.tokens.output), WBText::Role::secondary, Qt::AlignRight, kRowHeight), row, 3);
        ++row;
    }
    m_recordRows = row - 1;
}

QStringList AITokenTable::rowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        QLayoutItem *item = m_grid->itemAtPosition(row, column);
        auto *text = item != nullptr ? qobject_cast<WBText *>(item->widget()) : nullptr;
        if (text != nullptr && (texts.isEmpty() || m_grid->itemAtPosition(row, column - 1) != item))
            texts << text->text();
    }
    return texts;
}

void AITokenTable::paintEvent(QPaintEvent *)
{
    // The header and each record end on a separator line; the empty text stands on its own.
    QPainter painter(this);
    const QColor line = WorkbenchEnvironment::paletteOf(this).separator();
    for (int row = 0; row <= m_recordRows; ++row) {
        const QRect cell = m_grid->cellRect(row, 0);
        if (cell.isValid())
            painter.fillRect(QRect(0, cell.bottom(), width(), 1), line);
    }
}

} // namespace QuorvelDarireri
