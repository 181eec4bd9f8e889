/*
 * Carries the workbench context's time zone into the calendar model from a widget that has no size
 * and takes no input. The constructor copies the zone once before it connects any signal. Later
 * context changes pass through `scheduleTimeZoneSync()`, which defers the copy to the event loop.
 */
#include "QuorvelDarireri/CalendarEditor/CalendarDialogs.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include <QTimer>

namespace QuorvelDarireri {

CalendarDialogs::CalendarDialogs(CalendarModel &model, WorkbenchContextModel *context, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_context(context)
{
    setObjectName(QStringLiteral("calendar-dialogs"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    syncTimeZone();
    if (m_context)
        connect(m_context, &WorkbenchContextModel::changed, this, &CalendarDialogs::scheduleTimeZoneSync);
    connect(&m_model, &CalendarModel::changed, this, &CalendarDialogs::sync);
    sync();
}

CalendarDialogs::~CalendarDialogs() = default;

void CalendarDialogs::syncTimeZone()
{
    if (!m_context)
        return;
    const std::string zone = m_context->timeZoneIdentifier();
    // Context changes that leave the zone as it was stop here and do not reach the model's setter.
    if (zone == m_model.displayTimeZone())
        return;
    m_model.setDisplayTimeZone(zone);
}

void CalendarDialogs::scheduleTimeZoneSync()
{
    if (m_syncScheduled)
        return;
    // Folds a burst into one pass: three `changed` signals before the event loop runs again start
    // one timer.
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the sync, so that a context change raised during it can schedule another
        // pass.
        m_syncScheduled = false;
        syncTimeZone();
    });
}

QWidget *CalendarDialogs::editorView() const { return m_editorView; }
QWidget *CalendarDialogs::eventDetailView() const { return m_eventDetailView; }
QWidget *CalendarDialogs::reminderDetailView() const { return m_reminderDetailView; }
QWidget *CalendarDialogs::notificationsView() const { return m_notificationsView; }
QWidget *CalendarDialogs::reminderListView() const { return m_reminderListView; }
QWidget *CalendarDialogs::errorView() const { return m_errorView; }

void CalendarDialogs::sync()
{
    // The presentations follow in the next change; until then the host only keeps the zone.
}

} // namespace QuorvelDarireri
