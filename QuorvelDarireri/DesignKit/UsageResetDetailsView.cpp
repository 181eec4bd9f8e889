/*
 * Builds a summary line, a workbench time row, a source time row and an explanation once, then
 * rewrites their texts in `render`. The time comes either from a fixed `now` or from the shared
 * clock, whose minute signal calls `render` again. Each pass asks the stored reset for its
 * details, fills the texts, decides whether the source row and its caption show, and last renames
 * the rows for assistive technology. `text` reads the result back from the widgets, so it reflects
 * the latest pass.
 */
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

constexpr int kTitleWidth = 94;
constexpr const char *kRowName = "qt_usage_reset_row";

/// A row as assistive technology meets it: one text element named by its texts read together, with no children of
/// its own, so a screen reader does not stop again on its title, value and caption.
class ResetRowAccessible final : public QAccessibleWidget
{
public:
    explicit ResetRowAccessible(QWidget *row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *resetRowAccessibleFactory(const QString &, QObject *object)
{
    // Qt offers objects of other kinds to this factory too, so the row is recognised by its object
    // name. Returning null lets Qt go on to its other factories; changing the name on a row would
    // bring back its separate texts.
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget != nullptr && widget->objectName() == QLatin1String(kRowName))
        return new ResetRowAccessible(widget);
    return nullptr;
}

/// A titled row: the title in a fixed column, the value over its caption. The row is one element to assistive
/// technology, named by its texts read together (`nameRow`); the texts themselves are not read again.
QWidget *row(WBText *&title, WBText *&value, WBText *&caption)
{
    // The static initialiser installs the factory once per process, although this function runs
    // twice for each view.
    static const bool installed = [] {
        QAccessible::installFactory(resetRowAccessibleFactory);
        return true;
    }();
    (void)installed;
    // Created without a parent; the caller's layout takes ownership when the row is added to it.
    // The three texts are handed back through the reference parameters and belong to the row.
    auto *made = new QWidget;
    made->setObjectName(QLatin1String(kRowName));
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    title = new WBText(QString(), 12, WBText::Role::secondary, false);
    title->setFixedWidth(kTitleWidth);
    layout->addWidget(title, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    value = new WBText(QString(), 13, WBText::Role::ink);
    value->setMedium(true);
    caption = new WBText(QString(), 11, WBText::Role::secondary);
    for (WBText *text : {title, value, caption})
        text->setTextFormat(Qt::PlainText);
    texts->addWidget(value);
    texts->addWidget(caption);
    // The stretch gives the value and caption all the width left beside the fixed title column.
    layout->addLayout(texts, 1);
    return made;
}

/// The row's element: its title, value and caption (when shown) read together.
void nameRow(QWidget *row, const WBText *title, const WBText *value, const WBText *caption)
{
    // A title "A", value "B" and caption "C" are named "A，B，C"; with the caption hidden or empty
    // the name is "A，B". `isHidden` looks at the caption's own flag, whereas `isVisible` would be
    // false while the block is not yet on screen, as in the constructor's first pass.
    QStringList parts{title->text(), value->text()};
    if (!caption->isHidden() && !caption->text().isEmpty())
        parts << caption->text();
    row->setAccessibleName(parts.join(QStringLiteral("，")));
}

} // namespace

UsageResetDetailsView::UsageResetDetailsView(ZazovoruVoda::UsageResetTime reset, UsageResetClock *clock,
                                             std::string timeZone, std::string location,
                                             std::optional<ZazovoruVoda::Date> now, QWidget *parent)
    : QWidget(parent), m_reset(std::move(reset)), m_timeZone(std::move(timeZone)), m_location(std::move(location))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(6);
    summaryRow->addWidget(new WBSymbolView(QStringLiteral("clock"), 15, [](const ThemePalette &p) { return p.ink(); }),
                          0, Qt::AlignVCenter);
    m_summary = new WBText(QString(), 15, WBText::Role::ink, false);
    m_summary->setMedium(true);
    m_summary->setTextFormat(Qt::PlainText);
    summaryRow->addWidget(m_summary, 1);
    column->addLayout(summaryRow);
    m_workbenchRow = row(m_workbenchTitle, m_workbenchValue, m_workbenchCaption);
    column->addWidget(m_workbenchRow);
    // This title does not depend on the reset, so it is set here once; the source row's title
    // comes from the details and is set in `render`.
    m_workbenchTitle->setContent(QStringLiteral("工作台时间"));
    m_sourceRow = row(m_sourceTitle, m_sourceValue, m_sourceCaption);
    column->addWidget(m_sourceRow);
    m_explanation = new WBText(QString(), 11, WBText::Role::secondary);
    m_explanation->setTextFormat(Qt::PlainText);
    column->addWidget(m_explanation);
    // A given `now` wins over the clock: the return skips the connection below, so the block stays
    // at that time.
    if (now) {
        render(*now);
        return;
    }
    render(clock != nullptr ? clock->now() : ZazovoruVoda::Date::now());
    // A tick rewrites the texts in place; the block itself stays.
    if (clock != nullptr)
        connect(clock, &UsageResetClock::minuteTicked, this, &UsageResetDetailsView::render);
}

QString UsageResetDetailsView::workbenchCaption(const ZazovoruVoda::UsageResetTime &reset, const std::string &timeZone,
                                                const std::string &location)
{
    // With no reset date there is no day to take an offset for, so the place and the zone
    // identifier are joined as they are, as in "X · UTC" for the location "X".
    if (!reset.resetsAt)
        return QString::fromStdString(location + " · " + timeZone);
    // The zone text is asked for the reset's own date rather than today's, because a zone's offset
    // can differ between the two, for example across a daylight saving change.
    return QString::fromStdString(ZazovoruVoda::UsageDatePresentation::zoneText(timeZone, location, *reset.resetsAt));
}

void UsageResetDetailsView::render(ZazovoruVoda::Date now)
{
    const auto details = m_reset.details(now, m_timeZone);
    m_summary->setContent(QString::fromStdString(details.summary));
    m_workbenchValue->setContent(QString::fromStdString(details.workbenchValue));
    m_workbenchCaption->setContent(workbenchCaption(m_reset, m_timeZone, m_location));
    // The formatted strings are compared, not the instants or zones, so the source row appears
    // exactly when it would read differently from the workbench value. Its texts are still filled
    // while it is hidden, which keeps them current if a later pass shows it.
    const bool showsSource = details.sourceValue != details.workbenchValue;
    m_sourceRow->setVisible(showsSource);
    m_sourceTitle->setContent(QString::fromStdString(details.sourceLabel));
    m_sourceValue->setContent(QString::fromStdString(details.sourceValue));
    m_sourceCaption->setContent(QString::fromStdString(details.sourceZone.value_or(std::string())));
    m_sourceCaption->setVisible(details.sourceZone.has_value());
    m_explanation->setContent(QString::fromStdString(details.explanation));
    // Naming comes last because it reads the texts and the caption's hidden flag set above.
    nameRow(m_workbenchRow, m_workbenchTitle, m_workbenchValue, m_workbenchCaption);
    nameRow(m_sourceRow, m_sourceTitle, m_sourceValue, m_sourceCaption);
}

QString UsageResetDetailsView::text() const
{
    QStringList lines{m_summary->text(), QStringLiteral("工作台时间"), m_workbenchValue->text(),
                      m_workbenchCaption->text()};
    // The hidden flags are set by `render` and hold before the block is on screen, so the lines
    // can be read without showing it.
    if (!m_sourceRow->isHidden()) {
        lines << m_sourceTitle->text() << m_sourceValue->text();
        if (!m_sourceCaption->isHidden())
            lines << m_sourceCaption->text();
    }
    lines << m_explanation->text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace QuorvelDarireri
