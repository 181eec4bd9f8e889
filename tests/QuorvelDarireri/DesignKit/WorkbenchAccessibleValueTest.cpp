// What a screen reader receives of an element's value over the desktop's accessibility bus, which carries no value
// text: the name it hears for each kind of value and role.
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;

namespace {

// One row of the table: the name, value text and role given to spokenName, and the exact string
// that must come back.
struct SpokenNameCase
{
    const char *name;
    const char *label;
    const char *value;
    QAccessible::Role role;
    const char *heard;
};

// A value that is spoken is joined to the name with a full-width comma: "1月3日" with "今天" gives
// "1月3日，今天". The same button role with "已选择" gives the bare name, so the word decides as well as
// the role. An empty name or value leaves no stray comma, and a value the name already ends with
// is not said twice.
const SpokenNameCase kSpokenNames[] = {
    {"a sort cell's direction follows its name", "按CPU排序", "降序", QAccessible::Button, "按CPU排序，降序"},
    {"a day's value follows its label", "1月3日", "今天", QAccessible::Button, "1月3日，今天"},
    {"a day that is not chosen says so", "1月5日", "未选择", QAccessible::Button, "1月5日，未选择"},
    {"a tab's value follows its name", "建议清理，1 项", "当前分类", QAccessible::PageTab, "建议清理，1 项，当前分类"},
    {"the selected state is a state", "1月2日", "已选择", QAccessible::Button, "1月2日"},
    {"the expanded state is a state", "更多", "已展开", QAccessible::Button, "更多"},
    {"a check box's off word is its state", "加粗", "未开启", QAccessible::CheckBox, "加粗"},
    {"a radio button's unchecked word is its state", "下载", "未查看", QAccessible::RadioButton, "下载"},
    {"a field's value is its text, not its name", "录制工作台快捷键", "未设置", QAccessible::EditableText,
     "录制工作台快捷键"},
    {"a combo box's value is its text", "采样间隔", "2 秒", QAccessible::ComboBox, "采样间隔"},
    {"no value, the name alone", "按PID排序", "", QAccessible::Button, "按PID排序"},
    {"a name that already ends with its value", "首页，当前页面", "当前页面", QAccessible::Button, "首页，当前页面"},
    {"a value without a name", "", "2 个结果", QAccessible::Grouping, "2 个结果"},
};

TEST(WorkbenchAccessibleValue, TheValueFollowsTheNameUnlessItIsAStateOrTheElementsText)
{
    for (const SpokenNameCase &c : kSpokenNames) {
        // All rows share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkbenchAccessibleValue::spokenName(QString::fromUtf8(c.label), QString::fromUtf8(c.value), c.role),
                  QString::fromUtf8(c.heard));
    }
}

} // namespace
