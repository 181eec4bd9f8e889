// Qt's own texts (file dialogs, stock buttons, context menus) in the interface's Chinese once the start-up has loaded
// Qt's translations: the locale chosen from the system's, the catalogue's fallback, and a folder without catalogues.
#include "QuorvelDarireri/Startup/QtTranslations.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

namespace QuorvelDarireri {
namespace QtTranslationsTestCases {

/// Takes the translator out of the application again when the test ends, so other tests see Qt's own texts.
struct InstalledTranslator
{
    // Takes over the pointer that install returned. Null is accepted, because install answers null
    // on failure and the guard is built before the test checks the result.
    explicit InstalledTranslator(QTranslator *translator) : translator(translator) {}
    ~InstalledTranslator()
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // A copy would remove and delete the same translator a second time, so copying is ruled out.
    InstalledTranslator(const InstalledTranslator &) = delete;
    InstalledTranslator &operator=(const InstalledTranslator &) = delete;
    QTranslator *translator;
};

// Asks the translators installed at the moment of the call. When none of them knows the text, Qt
// hands back the source itself, so an English answer here means that no translation is in force.
QString qtText(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// Covers the choice of locale alone; nothing is loaded or installed. Every row must end in
// Chinese, and the system's locale decides only the script and territory: German gives Simplified
// Chinese of China, while Taiwan keeps Traditional Chinese of Taiwan.
TEST(QtTranslationsTest, QtSpeaksTheSystemsChineseElseSimplifiedChinese)
{
    struct Row
    {
        const char *name;
        QLocale system;
        QLocale::Script script;
        QLocale::Territory territory;
    };
    const Row rows[] = {
        {"an English desktop", QLocale(QLocale::English, QLocale::UnitedStates), QLocale::SimplifiedChineseScript,
         QLocale::China},
        {"the C locale of a bare session", QLocale::c(), QLocale::SimplifiedChineseScript, QLocale::China},
        {"a German desktop", QLocale(QLocale::German, QLocale::Germany), QLocale::SimplifiedChineseScript,
         QLocale::China},
        {"Simplified Chinese", QLocale(QLocale::Chinese, QLocale::China), QLocale::SimplifiedChineseScript,
         QLocale::China},
        {"Traditional Chinese of Taiwan", QLocale(QLocale::Chinese, QLocale::Taiwan), QLocale::TraditionalChineseScript,
         QLocale::Taiwan},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QLocale chosen = QtTranslations::interfaceLocale(row.system);
        EXPECT_EQ(chosen.language(), QLocale::Chinese);
        EXPECT_EQ(chosen.script(), row.script);
        EXPECT_EQ(chosen.territory(), row.territory);
    }
}

// Each row installs into the one running application, checks single texts and then a real dialog,
// and takes the translator out again at the end of the loop body.
TEST(QtTranslationsTest, StartUpInstallsQtsChineseSoStockDialogsAndButtonsSpeakIt)
{
    struct Row
    {
        const char *name;
        QLocale system;
        const char *saveAs;
        const char *cancel;
        const char *save;
    };
    const Row rows[] = {
        {"an English desktop gets Simplified Chinese", QLocale(QLocale::English, QLocale::UnitedStates), "另存为",
         "取消", "保存(&S)"},
        {"Simplified Chinese", QLocale(QLocale::Chinese, QLocale::China), "另存为", "取消", "保存(&S)"},
        {"Traditional Chinese keeps its own catalogue", QLocale(QLocale::Chinese, QLocale::Taiwan), "另存新檔", "取消",
         "儲存(&S)"},
        // Qt has no catalogue for Hong Kong: the interface's Simplified Chinese stands in, not English.
        {"Hong Kong falls back to Simplified Chinese", QLocale(QLocale::Chinese, QLocale::HongKong), "另存为", "取消",
         "保存(&S)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The source text must come back before each install. Otherwise a translator left over
        // from an earlier row or test could supply the Chinese that this row is meant to prove.
        ASSERT_EQ(qtText("QFileDialog", "Save As"), QStringLiteral("Save As")) << "a translator was left installed";
        QString problem;
        // The guard is set up before any assertion on the result, so a failing ASSERT that leaves
        // the test early still takes the translator out.
        InstalledTranslator installed(QtTranslations::install(
            *QCoreApplication::instance(), row.system, QLibraryInfo::path(QLibraryInfo::TranslationsPath), &problem));
        ASSERT_NE(installed.translator, nullptr) << problem.toStdString();
        EXPECT_TRUE(problem.isEmpty());
        EXPECT_EQ(qtText("QFileDialog", "Save As"), QString::fromUtf8(row.saveAs));
        // Qt's stock buttons take their labels from the QPlatformTheme context rather than from
        // the dialog's own, so both contexts are looked up.
        EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), QString::fromUtf8(row.cancel));

        // A real stock dialog built afterwards: Qt's own save dialog, as "导出诊断" opens it.
        QFileDialog dialog(nullptr, qtText("QFileDialog", "Save As"));
        // A native dialog would be drawn by the desktop, and the button box searched for below
        // would not hold what the user sees.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Accept mode decides the stock button: a dialog for opening offers Open, and the lookup
        // of Save below would find null.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(row.cancel));
        ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QString::fromUtf8(row.save));
    }
    // The last row's guard has gone with the loop body, so Qt is back to its source texts.
    EXPECT_EQ(qtText("QFileDialog", "Save As"), QStringLiteral("Save As"));
}

// A failed install must leave no trace but the message: no translator returned, none left as a
// child of the application, and texts still in English.
TEST(QtTranslationsTest, AFolderWithoutQtsCataloguesLeavesQtInEnglishAndSaysWhy)
{
    const ZazovoruVodaTests::TemporaryFolder empty;
    QString problem;
    QTranslator *translator = QtTranslations::install(*QCoreApplication::instance(), QLocale::c(),
                                                      QString::fromStdString(empty.path().string()), &problem);
    EXPECT_EQ(translator, nullptr);
    EXPECT_TRUE(problem.contains(QString::fromStdString(empty.path().string()))) << problem.toStdString();
    // The C locale resolves to Simplified Chinese of China, so zh_CN is the catalogue that the
    // message has to name, next to the folder searched.
    EXPECT_TRUE(problem.contains(QStringLiteral("qtbase_zh_CN.qm"))) << problem.toStdString();
    EXPECT_EQ(qtText("QFileDialog", "Save As"), QStringLiteral("Save As"));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty());
}

// Works on ICU's default locale, which the whole process shares. The checks in between are
// EXPECTs, which do not return early, so the restoring last line is reached even when one fails.
TEST(QtTranslationsTest, DatesWithoutALocaleOfTheirOwnAreWrittenInChineseOnAnEnglishSession)
{
    // Kept as a string of its own, since the default it was read from is replaced next.
    const std::string saved = icu::Locale::getDefault().getName();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    // 2026-03-01 15:05 UTC: an afternoon time, where English and Chinese patterns differ most.
    const auto afternoon = ZazovoruVoda::Date::fromUnixSeconds(1772377500);
    EXPECT_EQ(ZazovoruVoda::UsageDatePresentation::templateText(afternoon, "jm", "UTC"), "3:05\u202fPM");

    // No locale is passed to templateText before or after, so the change from 3:05 PM to 15:05
    // comes from the new default alone.
    QtTranslations::applyDisplayLocale();
    EXPECT_EQ(ZazovoruVoda::UsageDatePresentation::templateText(afternoon, "jm", "UTC"), "15:05");
    EXPECT_EQ(ZazovoruVoda::UsageDatePresentation::templateText(afternoon, "Md", "UTC"), "3/1");

    icu::Locale::setDefault(icu::Locale(saved.c_str()), status);
}

} // namespace QtTranslationsTestCases
} // namespace QuorvelDarireri
