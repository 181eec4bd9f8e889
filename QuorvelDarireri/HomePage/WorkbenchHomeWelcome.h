#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class HomeTextButton;
class MinuteTicker;
class WorkbenchContextGlanceSource;
class WorkbenchOutlinedText;
class WorkbenchOverviewModel;

/// The greeting column of the home page: "欢迎你" in animated outlines, today's date and the time in the
/// workbench's zone, and a one-line weather summary; the date and the weather open the context dialog. Read again
/// when the minute turns, while the page is shown.
class WorkbenchHomeWelcome final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchHomeWelcome(WorkbenchOverviewModel &model, bool reduceMotion, QWidget *parent = nullptr);

    /// Ink for the two light artworks with their own ink, white over every other backdrop.
    static bool usesInk(ZazovoruVoda::DarireriAppearance appearance);
    /// "5月1日 周五".
    QString dateText(ZazovoruVoda::Date at) const;
    QString timeText(ZazovoruVoda::Date at) const;
    /// The weather line in its one-line form, or the context's summary without a reading.
    QString weatherText(ZazovoruVoda::Date at) const;
    /// The weather label's lines for a content `width`: the one line when it fits beside the symbol, else (with a
    /// reading) the place and temperature above the condition, which ends with " · 上次天气" when stale.
    QStringList weatherLines(ZazovoruVoda::Date at, qreal width) const;
    /// The lines the weather label shows now, at its width.
    QStringList shownWeatherLines() const;
    HomeTextButton *weatherButton() const { return m_weather; }
    WorkbenchOutlinedText *greeting() const { return m_greeting; }
    void setReduceMotion(bool reduceMotion);
    /// What reads the column again when the minute turns while the page is shown.
    const MinuteTicker &minuteTicker() const { return *m_ticker; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void tick();
    void layoutParts();
    /// The weather label's height in the form it shows at its width.
    int weatherHeight() const;
    /// "北京 · 21°" and "多云" of the reading (there must be one).
    QString weatherPlace() const;
    QString weatherCondition() const;
    QColor contentColour() const;

    WorkbenchOverviewModel &m_model;
    bool m_reduceMotion = false;
    WorkbenchOutlinedText *m_greeting = nullptr;
    HomeTextButton *m_dateTime = nullptr;
    HomeTextButton *m_weather = nullptr;
    MinuteTicker *m_ticker = nullptr;
    /// What the date and time button and the weather line showed at their last paint request.
    QString m_shownDateTime;
    QString m_shownWeather;
    /// The minute (of the Unix clock) the column last read its texts in.
    std::optional<double> m_shownMinute;
};

} // namespace QuorvelDarireri
