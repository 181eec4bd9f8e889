#pragma once

#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageLayout.h"

#include <QLocale>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningProgressTrack;
class SpaceCleaningSurface;
class WBButton;
class WorkbenchScrollView;

/// The page of a running scan: the three phases, the progress ring with the running counts, the directory and
/// item being read with the progress track, the last paths read, and the stop button. Every value is one of the
/// model's scan figures; its only action asks the model to stop.
class SpaceCleaningScanView final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningScanView(SpaceCleaningModel &model, QWidget *parent = nullptr);

    void setPageSize(double width, double height);
    void synchronize();

    const SpaceCleaningScanLayout &layoutMetrics() const { return m_metrics; }
    SpaceCleaningProgressTrack *track() const { return m_track; }
    WBButton *stopButton() const { return m_stop; }

    /// The ring's centre text ("42%", "<1%") when the total is known; none while discovering.
    std::optional<QString> ringPercentText() const;
    /// The ring's accessible value.
    QString ringValueText() const;
    QString titleText() const;
    /// A count in the integer format of `locale` (the current one), always with its digit grouping: "12,345", or
    /// "12.345" in a German session.
    static QString groupedCount(long long count, const QLocale &locale = QLocale());

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SpaceCleaningScanBody;
    bool totalKnown() const;
    void layoutPage();

    SpaceCleaningModel &m_model;
    double m_width = 0;
    double m_height = 0;
    SpaceCleaningScanLayout m_metrics;
    SpaceCleaningSurface *m_surface = nullptr;
    QWidget *m_phases = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_actions = nullptr;
    SpaceCleaningProgressTrack *m_track = nullptr;
    WBButton *m_stop = nullptr;
};

} // namespace QuorvelDarireri
