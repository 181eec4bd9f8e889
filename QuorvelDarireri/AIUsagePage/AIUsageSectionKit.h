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
/// A card's heading row with a trailing text: the symbol in the accent, the 13-point medium title, and at the
/// trailing end the 11-point secondary text; 22 high with 10 points below it.
QWidget *cardTitle(const QString &title, const QString &symbol, const QString &trailing);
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
