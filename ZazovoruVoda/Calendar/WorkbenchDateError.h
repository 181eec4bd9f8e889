#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The errors of display time zones and display dates.
class WorkbenchDateError : public Error
{
public:
    enum class Kind { invalidTimeZone, invalidDate };

    /// "展示时区无效，请选择有效的 IANA 时区。"
    static WorkbenchDateError invalidTimeZone() { return WorkbenchDateError(Kind::invalidTimeZone); }
    /// "无法计算所选日期。"
    static WorkbenchDateError invalidDate() { return WorkbenchDateError(Kind::invalidDate); }

    Kind kind() const noexcept { return m_kind; }
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const WorkbenchDateError &a, const WorkbenchDateError &b) { return a.m_kind == b.m_kind; }

private:
    explicit WorkbenchDateError(Kind kind);

    Kind m_kind;
};

} // namespace ZazovoruVoda
