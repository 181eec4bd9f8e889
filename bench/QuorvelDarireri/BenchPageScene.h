#pragma once

// A shown window laid out as the workbench scene lays out one page: the backdrop over the whole window and the page
// area under the chrome row, with the shell's page layout for the route. Page benchmarks put their page into
// `pageArea` and time repaints of `window`.

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QEvent>
#include <QObject>
#include <QSize>
#include <QWidget>
#include <memory>

namespace QuorvelBench {

struct PageScene
{
    std::unique_ptr<QWidget> window;
    QWidget *pageArea = nullptr;
};

/// Holds the window's posted paint requests while it lives; the synchronous repaint that follows paints what they
/// would have (answering both drew the window twice per frame, which the program never does).
class PaintRequestHold final : public QObject
{
public:
    explicit PaintRequestHold(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~PaintRequestHold() override { m_window->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == m_window && event->type() == QEvent::UpdateRequest;
    }

private:
    QWidget *m_window;
};

inline PageScene makePageScene(ZazovoruVoda::WorkbenchRoute route, QSize size = QSize(1440, 900))
{
    using namespace QuorvelDarireri;
    PageScene scene;
    scene.window = std::make_unique<QWidget>();
    WorkbenchEnvironment::apply(scene.window.get(), WorkbenchEnvironmentValues{});
    scene.window->resize(size);
    auto *background = new WorkbenchFluidBackground(scene.window.get());
    background->setGeometry(QRect(QPoint(), size));
    scene.pageArea = new QWidget(scene.window.get());
    const int chrome = int(WorkbenchShellMetrics::kChromeHeight);
    scene.pageArea->setGeometry(1, 1 + chrome, size.width() - 2, size.height() - 2 - chrome);
    WorkbenchEnvironment::setPageLayout(scene.pageArea, WorkbenchShellMetrics::pageLayout(QSizeF(size), route));
    scene.window->show();
    return scene;
}

} // namespace QuorvelBench
