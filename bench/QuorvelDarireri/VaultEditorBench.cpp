// From a keystroke in the private editor to its repainted text: the formatting bar above an editor in a 1440 × 900
// window rendered at device pixel ratio 2, over bodies of 1,000, 50,000 and 160,000 characters carrying 20,000
// style runs (the 1,000-character body carries one run every two characters, 500). One iteration types a character
// in the middle of the visible text (every other one takes it away again with Backspace, so the body keeps its
// size), which saves the whole body and its runs to the model, answers the model's echo as the page does, and
// repaints the editor. The goal is one frame of a 60 Hz screen (16 ms); read the median of five repetitions of a
// release build. A second benchmark loads the largest text into a new editor and paints it once. A third types into
// the unlocked page's title search over 5,000 texts (goal: the list filtered and rebuilt in under 2 ms).
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/FakeVaultEditorModel.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"
#include "QuorvelDarireri/VaultPage/VaultFormattingToolbar.h"
#include "QuorvelDarireri/VaultPage/VaultLockedView.h"
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"

#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <chrono>
#include <fstream>
#include <memory>

namespace VaultEditorBenchCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;
using ZazovoruVoda::VaultTextStyleRun;

/// A body of `length` UTF-16 units, Chinese with some Latin words and a line break about every 80 characters, and
/// `runs` runs tiling it in a handful of styles.
ZazovoruVoda::PrivateDocument benchDocument(int length, int runs)
{
    static const QString words[] = {QStringLiteral("密码"),  QStringLiteral("账户"),   QStringLiteral("银行卡 "),
                                    QStringLiteral("note "), QStringLiteral("保险箱"), QStringLiteral("地址，")};
    QString body;
    body.reserve(length + 8);
    int index = 0;
    while (body.size() < length) {
        body += words[index % 6];
        if (++index % 30 == 0)
            body += QLatin1Char('\n');
    }
    body.truncate(length);
    std::vector<VaultTextStyleRun> formatting;
    const int count = std::max(1, std::min(runs, length / 2));
    const int step = length / count;
    for (int run = 0; run < count; ++run) {
        const int location = run * step;
        const int size = run == count - 1 ? length - location : step;
        switch (run % 4) {
        case 0:
            formatting.emplace_back(location, size, VaultFontFamily::system, 14, false, false, false);
            break;
        case 1:
            formatting.emplace_back(location, size, VaultFontFamily::serif, 16, true, false, false);
            break;
        case 2:
            formatting.emplace_back(location, size, VaultFontFamily::system, 14, false, true, true, false,
                                    VaultTextColor::red);
            break;
        default:
            formatting.emplace_back(location, size, VaultFontFamily::kaiti, 18, false, false, false, false,
                                    VaultTextColor::automatic, VaultHighlightColor::yellow);
            break;
        }
    }
    ZazovoruVoda::PrivateDocument document;
    document.id = ZazovoruVoda::Uuid::random();
    document.body = body.toStdString();
    document.formatting = std::move(formatting);
    return document;
}

/// The window of the unlocked page's detail pane: the bar, then the editor, at 1440 × 900.
struct EditorWindow
{
    FakeVaultEditorModel model;
    FakeVaultEditorClipboard clipboard;
    VaultEditorFormatting formatting;
    QWidget window;
    VaultPrivateTextEditor *editor = nullptr;

    explicit EditorWindow(ZazovoruVoda::PrivateDocument document)
    {
        window.resize(1440, 900);
        WorkbenchEnvironment::apply(&window, WorkbenchEnvironmentValues{});
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(300, 90, 40, 40);
        column->addWidget(new VaultFormattingToolbar(formatting, &window));
        model.documents.push_back(std::move(document));
        model.selected = model.documents.back().id;
        editor = new VaultPrivateTextEditor(model, formatting, &clipboard, model.documents.back(), &window);
        column->addWidget(editor, 1);
        window.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

void paint(QWidget &widget, QImage &frame)
{
    QPainter painter(&frame);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
}

void BM_VaultEditorKeystrokeToRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const int length = QuorvelBench::scaled(int(state.range(0)));
    EditorWindow fixture(benchDocument(length, QuorvelBench::scaled(20000)));
    VaultBodyTextView &view = *fixture.editor->textView();
    QTextCursor cursor(view.document());
    cursor.setPosition(length / 2);
    view.setTextCursor(cursor);
    view.setFocus();
    view.ensureCursorVisible();
    QImage frame(fixture.editor->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    paint(*fixture.editor, frame);
    int turn = 0;
    std::size_t saves = 0;
    for (auto _ : state) {
        const bool typing = turn++ % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? QStringLiteral("字") : QString());
        const std::size_t before = fixture.model.saves.size();
        QCoreApplication::sendEvent(&view, &press);
        fixture.editor->updateDocument(fixture.model.documents.back());
        // The fake keeps every save; only the last one matters here, and a growing history is no cost of the editor.
        saves += fixture.model.saves.size() - before;
        if (fixture.model.saves.size() > 1)
            fixture.model.saves.erase(fixture.model.saves.begin(), fixture.model.saves.end() - 1);
        QCoreApplication::sendPostedEvents();
        paint(*fixture.editor, frame);
    }
    state.counters["runs"] = double(fixture.model.saves.empty() ? 0 : fixture.model.saves.back().formatting.size());
    state.counters["saves per keystroke"] = double(saves) / double(std::max(1, turn));
}
BENCHMARK(BM_VaultEditorKeystrokeToRepaint)->Arg(1000)->Arg(50000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_VaultEditorLoadLargestText(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const ZazovoruVoda::PrivateDocument document =
        benchDocument(QuorvelBench::scaled(160000), QuorvelBench::scaled(20000));
    EditorWindow fixture(benchDocument(10, 1));
    QImage frame(QSize(1100, 770) * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        fixture.model.documents.back() = document;
        fixture.model.selected = document.id;
        VaultPrivateTextEditor editor(fixture.model, fixture.formatting, &fixture.clipboard, document, &fixture.window);
        editor.setGeometry(300, 131, 1100, 729);
        editor.show();
        QCoreApplication::sendPostedEvents();
        paint(editor, frame);
    }
}
BENCHMARK(BM_VaultEditorLoadLargestText)->Unit(benchmark::kMillisecond);

/// The unlocked page over 5,000 short texts titled "文本 0" to "文本 4999" (one derivation for the whole run), in a
/// shown 1440 × 900 window.
struct TitleSearchPage
{
    QTemporaryDir folder;
    QuorvelDarireri::HandVaultSchedule hand;
    QuorvelDarireri::InMemoryVaultClipboardBackend::State board;
    std::unique_ptr<VaultModel> model;
    QWidget window;
    VaultModuleView *page = nullptr;

    explicit TitleSearchPage(int count)
    {
        static const ZazovoruVoda::UnlockedVault vault = [count] {
            std::vector<ZazovoruVoda::PrivateDocument> documents;
            for (int i = 0; i < count; ++i)
                documents.push_back(ZazovoruVoda::PrivateDocument::make(
                    ZazovoruVoda::Uuid::random(), "文本 " + std::to_string(i), "账户与地址",
                    ZazovoruVoda::PrivateDocumentCategory::unclassified, ZazovoruVoda::Date{700000000.0 + i}));
            return ZazovoruVoda::VaultCryptography::create(
                "正确的马 battery staple",
                ZazovoruVoda::VaultContents::make(std::move(documents), ZazovoruVoda::VaultCategory::defaults()),
                ZazovoruVoda::VaultKeyCost::floors());
        }();
        const std::filesystem::path directory = folder.path().toStdString();
        {
            std::ofstream out(directory / std::string(VaultModel::kVaultFileName), std::ios::binary);
            const std::string bytes = vault.envelope.encoded();
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        VaultModel::Environment environment;
        environment.clipboard = std::make_unique<VaultClipboard>(
            std::make_unique<QuorvelDarireri::InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        // Nothing here derives a key through the model: the executor is never stepped.
        environment.executor =
            std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
        environment.watchIdle = false;
        model = std::make_unique<VaultModel>(directory, vaultEnvironmentOnThisMachine(std::move(environment)));
        model->sessionModel().apply(vault);
        window.resize(1440, 900);
        WorkbenchEnvironment::apply(&window, WorkbenchEnvironmentValues{});
        page = new VaultModuleView(*model, {}, &window);
        page->setGeometry(window.rect());
        window.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

/// One keystroke in the title search: the field's text changes, the page asks the model for the positions of the
/// matching titles and re-binds the rows near the list's view. Each query matches 111 titles ("文本 1" and a digit,
/// then back to "文本 1" and another), so the figure is the filtering of all 5,000 titles (folded on the first
/// keystroke, then kept) and a screenful of rows; "rows" counts the rows bound.
void BM_VaultTitleSearchKeystroke(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TitleSearchPage fixture(QuorvelBench::scaled(5000));
    VaultUnlockedView *unlocked = fixture.page->unlockedView();
    if (unlocked == nullptr) {
        state.SkipWithError("the page is not unlocked");
        return;
    }
    WBSearchField &field = *unlocked->searchField();
    int turn = 0;
    for (auto _ : state) {
        field.setText(QStringLiteral("文本 1") + QString::number(turn++ % 10));
        state.PauseTiming();
        // The rows the previous list left are deleted later, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["titles"] = double(fixture.model->documentsModel().visibleDocuments(QString()).size());
    state.counters["rows"] = double(unlocked->rows().size());
}
BENCHMARK(BM_VaultTitleSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace VaultEditorBenchCases
