#include "QuorvelDarireri/DesignKit/WBPageNote.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace WBPageNoteTestCases {

TEST(WBPageNoteTest, DefaultsToTheInfoSymbolAndIsNeverOnTheBackdrop)
{
    QWidget header;
    WorkbenchEnvironment::apply(&header, {});
    WorkbenchEnvironment::setOnBackdrop(&header, true);
    auto *note = new WBPageNote(QStringLiteral("流量统计每分钟更新一次。"), QString(), &header);
    EXPECT_EQ(note->symbol(), QStringLiteral("info.circle"));
    EXPECT_EQ(WBPageNote(QStringLiteral("x")).symbol(), QStringLiteral("info.circle"));
    EXPECT_TRUE(WorkbenchEnvironment::of(&header).onBackdrop);
    EXPECT_FALSE(WorkbenchEnvironment::of(note->content()).onBackdrop);
    ASSERT_NE(note->label(), nullptr);
    EXPECT_TRUE(note->label()->wordWrap());
    EXPECT_EQ(note->accessibleName(), QStringLiteral("流量统计每分钟更新一次。"));
}

TEST(WBPageNoteTest, ContentWrapsToTheNoteWidthInEveryAppearance)
{
    const QString text = QStringLiteral("私密空间的内容只保存在这台电脑上，加密后写入数据目录；忘记密码后无法恢复，"
                                        "请妥善保管密码提示。");
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        QWidget host;
        auto *note = new WBPageNote(text, QStringLiteral("lock.shield"), &host);
        KitRender::applyEnvironment(&host, c.appearance, c.systemLight);
        note->setFixedWidth(260);
        note->adjustSize();
        host.resize(note->size());
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("page-note"), c.appearance, c.systemLight);
        // Wrapped onto several lines: taller than one line of 11-point text plus the padding.
        EXPECT_GT(note->height(), 50);
        EXPECT_GE(note->label()->geometry().left(), 12 + 14 + 8 - 1);
        EXPECT_LE(note->label()->geometry().right(), 260 - 12 + 1);
        // The note's text colour is the palette's.
        EXPECT_EQ(note->palette().color(QPalette::WindowText), WorkbenchEnvironment::paletteOf(note).text());
        EXPECT_GT(qAlpha(KitRender::pixelAt(image, {130, 5}).rgba()), 0);
    }
}

// In a page's column the note is as tall as the lines its text fills at the width it is given, plus its padding
// (10 above and below): one line on a wide page, more as the page narrows, never the height of a guessed wrap.
TEST(WBPageNoteTest, InAColumnItIsAsTallAsItsWrappedLines)
{
    const QString text = QStringLiteral("确认恢复后，Quorvel 会先保留当前资料的加密副本，再替换为这份备份。");
    int previous = 0;
    for (const int width : {1000, 260, 160}) {
        SCOPED_TRACE(width);
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *note = new WBPageNote(text);
        column->addWidget(note);
        column->addStretch(1);
        page.resize(width, 600);
        page.show();
        QCoreApplication::processEvents();
        QLabel *label = note->label();
        EXPECT_NEAR(note->height(), label->heightForWidth(label->width()) + 20, 1);
        if (width == 1000)
            EXPECT_LT(label->height(), 2 * label->fontMetrics().height()) << "one line on a wide page";
        else
            EXPECT_GT(note->height(), previous) << "more lines on a narrower page";
        previous = note->height();
    }
}

} // namespace WBPageNoteTestCases
} // namespace QuorvelDarireri
