#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

/// The small parts the sections of the AI page share.
namespace AIUsageSectionKit {

/// A row of a header's trailing controls, 8 apart.
QWidget *trailingRow(const QList<QWidget *> &controls);
/// A button with an optional symbol and identifier.
WBButton *button(const QString &title, const QString &symbol, const QString &identifier,
                 WBAnyButtonStyle style = WBButtonStyle());
/// "2025年3月": an archived month, counted in UTC.
QString monthLabel(ZazovoruVoda::Date month);
/// A section's column: no margins, no spacing.
class QVBoxLayout *sectionColumn(QWidget *section);

} // namespace AIUsageSectionKit

/// Holds one line that changes as the pointer moves (the token chart's footnote) at its own height: a new text is
/// drawn where the old one was, without laying out the page around it again.
class AISteadyLine final : public QWidget
{
public:
    AISteadyLine(QWidget *line, int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_line;
};

} // namespace QuorvelDarireri
