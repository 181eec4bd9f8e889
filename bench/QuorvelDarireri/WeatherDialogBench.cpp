// From a keystroke to a repainted city list: the weather dialog open at device pixel ratio 2; one iteration is one
// change of the search text (the built-in cities filtered at once, the rows rebuilt, the online search scheduled
// behind its 400 ms rest) with the rest of its turn of the event loop, followed by the repaint of the dialog. The
// goal is one frame of a 60 Hz screen (16 ms). The text alternates between "s" and "sh", so every change changes
// the list (three cities, then two).
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QUuid>
#include <filesystem>
#include <memory>

namespace {

using namespace QuorvelDarireri;

void BM_WeatherDialogKeystrokeToRepaintedList(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quorvel-weather-dialog-bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    {
        WorkbenchContextModel model(folder, std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
                                                false, ZazovoruVoda::FakeWeatherProvider::Reply::current));
        WorkbenchDraftCloseCoordinator close;
        WorkbenchWeatherDialog dialog(model, close);
        dialog.resize(470, 760);
        dialog.show();
        QCoreApplication::sendPostedEvents();
        QImage frame(dialog.size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        bool longer = false;
        for (auto _ : state) {
            dialog.setQuery(longer ? QStringLiteral("sh") : QStringLiteral("s"));
            longer = !longer;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QPainter painter(&frame);
            dialog.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            benchmark::DoNotOptimize(frame.constBits());
        }
        state.counters["rows"] = double(dialog.results().size());
        model.stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_WeatherDialogKeystrokeToRepaintedList)->Unit(benchmark::kMillisecond);

} // namespace
