#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <string>

namespace ZazovoruVoda {
namespace {

std::string describe(UsagePresentationError::Kind kind)
{
    switch (kind) {
    case UsagePresentationError::Kind::invalid:
        return "请检查卡片和分类名称；分类不可重复或留空。";
    case UsagePresentationError::Kind::storage:
        return "用量显示设置无法保存，原设置已保留。";
    case UsagePresentationError::Kind::image:
        return "请选择不超过 2 MB 的 PNG、JPEG 或 WebP 静态图片。";
    }
    return {};
}

} // namespace

UsagePresentationError::UsagePresentationError(Kind kind) : Error(describe(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
