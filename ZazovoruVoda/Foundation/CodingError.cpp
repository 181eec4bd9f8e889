#include "ZazovoruVoda/Foundation/CodingError.h"

namespace ZazovoruVoda {
namespace {

std::string describe(DecodingError::Kind kind, const std::string &path, const std::string &detail)
{
    const std::string where = path.empty() ? std::string() : "（位置：" + path + "）";
    switch (kind) {
    case DecodingError::Kind::dataCorrupted:
        return "文件内容不是有效的 JSON" + where + "：" + detail;
    case DecodingError::Kind::keyNotFound:
        return "文件缺少必需的字段“" + detail + "”" + where + "。";
    case DecodingError::Kind::valueNotFound:
        return "文件字段的值为空" + where + "。";
    case DecodingError::Kind::typeMismatch:
        return "文件字段的类型或取值无效" + where + "：" + detail;
    }
    return detail;
}

} // namespace

DecodingError::DecodingError(Kind kind, std::string codingPath, std::string detail)
    : Error(describe(kind, codingPath, detail)), m_kind(kind), m_codingPath(std::move(codingPath))
{
}

EncodingError::EncodingError(std::string detail) : Error("无法编码文档：" + detail) {}

} // namespace ZazovoruVoda
