#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDateInputCalendar.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

class WBEditableComboSurface;

/// What a date and time input edits: year, month, day, or hour, minute.
enum class WBDateInputComponents { date, time };

/// One civil field of the input.
enum class WBDateInputComponent { year, month, day, hour, minute };

/// The date and time input: one editable combo per civil field. A typed or chosen value is taken only when it forms
/// a real civil date and time in the input's calendar; nothing is rolled forward, no fallback instant is invented
/// and no zone conversion happens. `changed` hears every accepted date.
class WBDateInputSurface final : public QWidget
{
    Q_OBJECT

public:
    explicit WBDateInputSurface(QWidget *parent = nullptr);

    void configure(const QString &title, const QDateTime &date, WBDateInputComponents components,
                   const WorkbenchDateInputCalendar &calendar, bool enabled, const ThemePalette &palette);
    /// Takes a typed or chosen text for one field; false (and nothing changes) when the text or the date it would
    /// make is refused.
    bool commit(const QString &text, WBDateInputComponent component);
    static QString valueText(int value, WBDateInputComponent component);
    /// The identifier of a field's text entry: "workbench-<key>-input".
    static QString fieldIdentifier(WBDateInputComponent component);
    static QList<WBDateInputComponent> componentList(WBDateInputComponents components);

    const std::vector<WBEditableComboSurface *> &fields() const { return m_fields; }
    WBDateInputComponents components() const { return m_components; }
    WorkbenchDateInputCalendar calendar() const { return m_calendar; }
    QDateTime date() const { return m_date; }
    QString title() const { return m_title; }
    bool enabled() const { return m_enabled; }
    /// The values a field lists (ascending).
    QList<int> listedValues(WBDateInputComponent component) const;

    std::function<void(const QDateTime &)> changed = [](const QDateTime &) {};

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutFields();

    std::vector<WBEditableComboSurface *> m_fields;
    WBDateInputComponents m_components = WBDateInputComponents::date;
    WorkbenchDateInputCalendar m_calendar;
    QDateTime m_date;
    QString m_title;
    ThemePalette m_palette;
    bool m_enabled = true;
};

/// The input as a page places it: owns the surface, holds the owner's selection and writes it only with dates the
/// calendar supports, and only while enabled.
class WBDateInput final : public QWidget
{
    Q_OBJECT

public:
    WBDateInput(const QString &title, const QDateTime &selection, WBDateInputComponents components,
                const WorkbenchDateInputCalendar &calendar, QWidget *parent = nullptr);

    /// True exactly for valid instants whose civil date in `calendar` lies in the years 1 to 9999 AD.
    static bool isSupported(const QDateTime &date, const WorkbenchDateInputCalendar &calendar);

    QDateTime selection() const { return m_selection; }
    void setSelection(const QDateTime &selection);
    void setCalendar(const WorkbenchDateInputCalendar &calendar);
    void setComponents(WBDateInputComponents components);
    void setTitle(const QString &title);
    WBDateInputSurface *surface() const { return m_surface; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const QDateTime &selection);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void surfaceChanged(const QDateTime &date);
    void refreshSurface();

    QString m_title;
    QDateTime m_selection;
    WBDateInputComponents m_components;
    WorkbenchDateInputCalendar m_calendar;
    WBDateInputSurface *m_surface = nullptr;
};

} // namespace QuorvelDarireri
