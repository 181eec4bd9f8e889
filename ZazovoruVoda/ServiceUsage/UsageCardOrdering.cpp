#include "ZazovoruVoda/ServiceUsage/UsageCardOrdering.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace ZazovoruVoda {

struct UsageCardOrdering::Services
{
    std::unique_ptr<icu::Transliterator> hanLatin;
    std::unique_ptr<icu::Collator> collator;
};

UsageCardOrdering::UsageCardOrdering() : m_services(std::make_unique<Services>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_services->hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        m_services->hanLatin.reset();
    status = U_ZERO_ERROR;
    m_services->collator.reset(icu::Collator::createInstance(icu::Locale("en_US_POSIX"), status));
    if (U_FAILURE(status) || !m_services->collator)
        throw std::runtime_error("ICU collator unavailable");
    m_services->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

UsageCardOrdering::~UsageCardOrdering() = default;

std::string UsageCardOrdering::key(std::string_view name) const
{
    std::string latin(name);
    if (m_services->hanLatin) {
        icu::UnicodeString unicode =
            icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
        m_services->hanLatin->transliterate(unicode);
        latin.clear();
        unicode.toUTF8String(latin);
    }
    return Text::folded(latin);
}

int UsageCardOrdering::compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        m_services->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                          icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a.compare(b);
    return result;
}

} // namespace ZazovoruVoda
