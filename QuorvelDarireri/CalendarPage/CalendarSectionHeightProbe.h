#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace QuorvelDarireri {

/// The map of measured section heights the page shares its height by: section name to height in points.
struct CalendarSectionHeightKey
{
    using Value = std::map<QString, double>;
    /// Merges a report into the value: a section reported twice keeps the larger height.
    static void reduce(Value &value, const Value &next);
};

/// Reports the height of the section it measures under its name whenever that section changes size.
class CalendarSectionHeightProbe final : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(const CalendarSectionHeightKey::Value &)>;

    CalendarSectionHeightProbe(QString section, QWidget *measured, Report report);

    const QString &section() const { return m_section; }
    /// Reports the current height now.
    void measure();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_section;
    QWidget *m_measured;
    Report m_report;
};

} // namespace QuorvelDarireri
