/*
 * Checks each redirect against one running count, so a refused target also uses up one of the
 * three.
 */
#include "QuorvelDarireri/SystemServices/WebsiteRedirectPolicy.h"

#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

namespace QuorvelDarireri {

bool WebsiteRedirectPolicy::follows(const QUrl &target)
{
    ++m_redirects;
    return m_redirects <= maximumRedirects && target.isValid() && WebsiteIconService::isAllowed(target, m_origin);
}

} // namespace QuorvelDarireri
