// A wrapped WBText in a column takes the height its lines need at the width the column gives it, whatever width it
// had before, so the next part starts right under its last line.

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri {
namespace WBTextTestCases {

struct WidthsCase
{
    const char *name;
    std::vector<int> widths;
};

TEST(WBText, AWrappedTextIsAsTallAsItsLinesAtItsLastWidth)
{
    const WidthsCase cases[] = {
        {"one width", {300}},
        {"narrow, then wide", {90, 300}},
        {"wide, then narrow", {420, 120}},
        {"narrow, wide, narrower", {160, 500, 100}},
    };
    for (const WidthsCase &c : cases) {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *text = new WBText(
            QStringLiteral("只读取文件信息，不跟随链接或下载云端内容；最多检查 10 万项、32 层。统计容量不代表"
                           "可释放空间。"),
            11, WBText::Role::secondary, true, &column);
        layout->addWidget(text);
        auto *next = new QWidget(&column);
        next->setFixedHeight(10);
        layout->addWidget(next);
        layout->addStretch(1);
        column.resize(c.widths.front(), 600);
        column.show();
        for (const int width : c.widths) {
            column.resize(width, 600);
            QApplication::processEvents();
            QApplication::processEvents();
        }
        const int width = c.widths.back();
        EXPECT_TRUE(text->hasHeightForWidth()) << c.name;
        EXPECT_EQ(text->width(), width) << c.name;
        EXPECT_EQ(text->height(), text->heightForWidth(width)) << c.name;
        EXPECT_EQ(next->y(), text->height()) << c.name;
    }
}

TEST(WBText, AnUnwrappedTextKeepsOneLine)
{
    WBText text(QStringLiteral("文件大小"), 11, WBText::Role::secondary, false);
    EXPECT_FALSE(text.wordWrap());
    EXPECT_FALSE(text.hasHeightForWidth());
}

} // namespace WBTextTestCases
} // namespace QuorvelDarireri
