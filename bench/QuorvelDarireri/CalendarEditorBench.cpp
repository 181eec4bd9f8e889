// From a keystroke in the days field to a repainted entry editor: a new task counted in working days, the editor in
// a 1440 × 900 window rendered at device pixel ratio 2. One iteration types one character into the days field (the
// text alternates between "3650" and "3649", so every keystroke resolves a deadline about fourteen years of working
// days away), lets the event loop finish its turn and repaints the editor's dialog. The goal is one frame of a 60 Hz
// screen (16 ms); read the median of five repetitions of a release build.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineSummary.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditorForm.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "CalendarBenchFixture.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

namespace CalendarEditorBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

const Calendar &kShanghai = QuorvelBench::calendarBenchZone();
const Date kNow = QuorvelBench::calendarBenchNow();
const ZazovoruVoda::FakeWallClock kClock{kNow};

void BM_CalendarEditorDaysKeystrokeToRepaintedEditor(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir folder;
    auto executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    CalendarModelEnvironment environment;
    environment.clock = &kClock;
    environment.executor = executor;
    environment.systemTimeZone = "Asia/Shanghai";
    environment.observes = false;
    CalendarModel model(folder.path().toStdString(), QuorvelBench::calendarBenchSystem({}, {}, {{"list", "任务"}}),
                        QuorvelBench::calendarBenchNotifications(), environment);
    const auto settle = [&executor] {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::processEvents();
            if (executor->runUntilIdle() == 0 && executor->pendingCount() == 0)
                break;
        }
    };
    settle();

    QWidget window;
    window.resize(1440, 900);
    WorkbenchModalCoordinator coordinator;
    WorkbenchModalEnvironment::setCoordinator(&window, &coordinator);
    auto *host = new WorkbenchModalHost(coordinator, &window);
    host->setGeometry(0, 0, 1440, 900);
    auto *dialogs = new CalendarDialogs(model, nullptr, &window);
    window.show();
    model.beginNewEntry(std::nullopt);
    QCoreApplication::sendPostedEvents();
    auto *editor = qobject_cast<CalendarReminderEditor *>(dialogs->editorView());
    if (!editor) {
        state.SkipWithError("the editor did not open");
        return;
    }

    CalendarReminderDraft draft = editor->draft();
    draft.item.title = "十年计划";
    draft.deadlineMode = ReminderDeadlineMode::days;
    draft.countingRule.daysBasis = ReminderDayBasis::weekdays;
    draft.deadlineDaysText = "3650";
    editor->setDraft(draft);

    const int days = QuorvelBench::scaled(3650);
    const QString texts[2] = {QString::number(days), QString::number(std::max(1, days - 1))};
    // The keystroke repaints the dialog, not the page beneath it: the frame is the editor's own area.
    QImage frame(editor->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int turn = 0;
    for (auto _ : state) {
        QLineEdit *field = editor->form().deadlineDays;
        field->setText(texts[turn % 2]);
        Q_EMIT field->textEdited(field->text());
        ++turn;
        QCoreApplication::sendPostedEvents();
        QPainter painter(&frame);
        editor->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["resolutions"] = double(editor->deadlineResolutionCount());
}
BENCHMARK(BM_CalendarEditorDaysKeystrokeToRepaintedEditor)->Unit(benchmark::kMillisecond);

} // namespace CalendarEditorBenchCases

namespace CalendarEditorBenchCases {

// The resolution alone, the part of the keystroke that grows with the count: 3650 working days from an anchor.
void BM_CalendarEditorResolveThreeThousandSixHundredFiftyWorkingDays(benchmark::State &state)
{
    ReminderItem item;
    item.id = "bench";
    item.title = "十年计划";
    CalendarReminderDraft draft(item, true, kNow, kShanghai, kNow);
    draft.deadlineMode = ReminderDeadlineMode::days;
    draft.countingRule.daysBasis = ReminderDayBasis::weekdays;
    draft.deadlineDaysText = std::to_string(QuorvelBench::scaled(3650));
    for (auto _ : state) {
        const CalendarDeadlineResolution resolution = CalendarDeadlineResolution::resolve(draft);
        benchmark::DoNotOptimize(resolution.date);
    }
}
BENCHMARK(BM_CalendarEditorResolveThreeThousandSixHundredFiftyWorkingDays)->Unit(benchmark::kMillisecond);

} // namespace CalendarEditorBenchCases
