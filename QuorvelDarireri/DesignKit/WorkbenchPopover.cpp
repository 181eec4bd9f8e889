/*
 * Every change of the flag or request for an update queues a run through the event loop, and that
 * run opens, refreshes or closes the popup. A generation counter ties each run to the update that
 * queued it, so an outdated one does nothing. When the popup reports its own dismissal, the flag
 * is turned off and the signal goes out.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QTimer>
#include <QWidget>

namespace QuorvelDarireri {

WBPopoverAnchor::WBPopoverAnchor(QWidget *view, ContentBuilder content, int width, bool trailing)
    : QObject(view), m_view(view), m_content(std::move(content)), m_width(width), m_trailing(trailing)
{
}

WBPopoverAnchor::~WBPopoverAnchor()
{
    // Dismantled: queued runs become stale, and an open popup closes without writing the flag.
    ++m_generation;
    if (m_popup) {
        m_popup->onDismiss = [] {};
        m_popup->dismiss();
    }
}

void WBPopoverAnchor::setPresented(bool presented)
{
    m_presented = presented;
    update();
}

void WBPopoverAnchor::update()
{
    // Two updates in one pass may take 5 and 6: the run holding 5 then finds 6 in the member and
    // returns.
    const int generation = ++m_generation;
    QPointer<WBPopoverAnchor> self(this);
    QTimer::singleShot(0, this, [self, generation] {
        if (self) {
            self->run(generation);
        }
    });
}

void WBPopoverAnchor::run(int generation)
{
    if (generation != m_generation || !m_view) {
        return;
    }
    if (!m_presented) {
        if (m_popup) {
            WBContentPopup *popup = m_popup;
            // The flag is already false here, so a dismissal reported back emits no signal for a
            // close the owner asked for.
            m_popup = nullptr;
            popup->dismiss();
        }
        return;
    }
    // A view that is not shown in a window yet tries again at a later update.
    if (!m_view->isVisible()) {
        return;
    }
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(m_view);
    const bool light = environment.resolvedLight();
    // The content reads its look as the popup's surface shows it: `system` resolved by the light flag.
    const ZazovoruVoda::DarireriAppearance artwork = environment.appearance;
    // Built before looking for an open popup, because both the refresh and the first showing need
    // fresh content.
    QWidget *content = m_content ? m_content() : nullptr;
    if (content != nullptr) {
        content->setFixedWidth(m_width);
    }
    if (m_popup) {
        m_popup->update(content, environment.theme, light, artwork, environment.opacity);
        return;
    }
    auto *popup = new WBContentPopup(m_view, content, environment.theme, light, artwork, m_trailing, m_width,
                                     environment.opacity);
    m_popup = popup;
    QPointer<WBPopoverAnchor> self(this);
    popup->onDismiss = [self, popup] {
        if (self) {
            self->popupDismissed(popup);
        }
    };
    popup->present();
}

void WBPopoverAnchor::popupDismissed(WBContentPopup *popup)
{
    // The comparison keeps a report from an earlier popup from clearing the pointer to a newer
    // one.
    if (m_popup == popup) {
        m_popup = nullptr;
    }
    if (m_presented) {
        // Cleared before the signal, so a slot reads the new state, and one that presents again is
        // not overwritten afterwards.
        m_presented = false;
        Q_EMIT presentedChanged(false);
    }
}

WBPopoverAnchor *workbenchPopover(QWidget *view, WBPopoverAnchor::ContentBuilder content, int width,
                                  Qt::Alignment alignment)
{
    const bool trailing = (alignment & (Qt::AlignRight | Qt::AlignTrailing)) != 0;
    return new WBPopoverAnchor(view, std::move(content), width, trailing);
}

} // namespace QuorvelDarireri
