#pragma once

// A window with the modal layer of the workbench and the one calendar dialog host over a real calendar model (a
// temporary folder, the stepped worker and the fake system store of the model tests).

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "Support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace QuorvelDarireri::CalendarTesting {

class CalendarDialogsFixture : public CalendarModelFixture
{
protected:
    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        model = makeModel();
        settle();
        window = std::make_unique<QWidget>();
        window->resize(1100, 900);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 1100, 900);
        dialogs = new CalendarDialogs(*model, nullptr, window.get());
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    void TearDown() override
    {
        window.reset();
        model.reset();
    }

    /// Runs the worker and every posted event until the model and the dialogs are still.
    void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Types text character by character as key events carrying the text (Chinese included).
    static void type(QWidget *field, const QString &text)
    {
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &release);
        }
    }

    template <class Dialog> Dialog *topmost() const { return qobject_cast<Dialog *>(host->topmostContent()); }

    /// Renders the window at ratio 2 over the page colour of the look and keeps it under renders/calendar-editor.
    QImage render(const QString &name, bool light)
    {
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        QCoreApplication::sendPostedEvents();
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/calendar-editor");
        QDir().mkpath(output);
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(light ? QColor(236, 238, 242) : QColor(28, 30, 36));
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        QuorvelDarireri::writeReviewPicture(image,
                                            output + QLatin1Char('/') + name +
                                                (light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png")));
        return image;
    }

    std::unique_ptr<CalendarModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    CalendarDialogs *dialogs = nullptr;
};

} // namespace QuorvelDarireri::CalendarTesting
