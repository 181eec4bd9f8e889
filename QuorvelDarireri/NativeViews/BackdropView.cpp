/*
 * Stacks a glass, and optionally a colour chart beneath it, over the full bounds and keeps both
 * sized to the view. The full-screen flag is the one state behind the look: applyFullScreen
 * derives the radius and border from it, at construction, on a change and after each resize.
 */
#include "QuorvelDarireri/NativeViews/BackdropView.h"

#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/MaterialPreviewPattern.h"

#include <QCoreApplication>

namespace QuorvelDarireri {

BackdropView::BackdropView(QWidget *parent)
    : BackdropView(QRect(), wantsMaterialPreview(QCoreApplication::arguments()), parent)
{
}

BackdropView::BackdropView(const QRect &frame, QWidget *parent)
    : BackdropView(frame, wantsMaterialPreview(QCoreApplication::arguments()), parent)
{
}

BackdropView::BackdropView(const QRect &frame, bool materialPreview, QWidget *parent) : FlippedView(frame, parent)
{
    // The chart must be made before the glass: later children stack above earlier ones, and the
    // glass has to cover it.
    if (materialPreview) {
        m_pattern = new MaterialPreviewPattern(this);
        m_pattern->setGeometry(rect());
    }
    m_glass = new GlassBackgroundView(rect(), this);
    m_glass->setSurfaceStyle(GlassSurfaceStyle::darireri);
    m_glass->setBlendingMode(GlassBlendingMode::behindWindow);
    applyFullScreen();
}

bool BackdropView::wantsMaterialPreview(const QStringList &arguments)
{
    // The whole argument has to match, so a form with a value attached does not count.
    return arguments.contains(QStringLiteral("--material-preview"));
}

void BackdropView::setFullScreen(bool fullScreen)
{
    m_fullScreen = fullScreen;
    applyFullScreen();
}

void BackdropView::applyFullScreen()
{
    m_glass->setRadius(cornerRadius());
    m_glass->setDrawsBorder(!m_fullScreen);
}

void BackdropView::refreshAppearance()
{
    m_glass->applyDarireriAppearance();
    update();
}

void BackdropView::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    if (m_pattern != nullptr)
        m_pattern->setGeometry(rect());
    m_glass->setGeometry(rect());
    applyFullScreen();
}

} // namespace QuorvelDarireri
