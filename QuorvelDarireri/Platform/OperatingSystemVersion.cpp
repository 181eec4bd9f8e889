/*
 * Builds the operating system line from a distribution name and a kernel release, either given as
 * text or read from the running system; both overloads end in withKernel(), so they format alike.
 */
#include "QuorvelDarireri/Platform/OperatingSystemVersion.h"

#include "ZazovoruVoda/Device/OperatingSystemVersion.h"

#include <sys/utsname.h>

namespace QuorvelDarireri {

namespace {

QString withKernel(QString name, const QString &kernelRelease)
{
    if (name.isEmpty())
        name = QStringLiteral("Linux");
    const QString build = kernelRelease.trimmed();
    if (!build.isEmpty())
        name += QStringLiteral("（") + build + QStringLiteral("）");
    return name;
}

} // namespace

QString operatingSystemVersion(const QString &osReleaseText, const QString &kernelRelease)
{
    const QByteArray text = osReleaseText.toUtf8();
    // The view borrows the bytes of text, which therefore has to stay a named variable until the
    // call returns.
    return withKernel(QString::fromStdString(ZazovoruVoda::OperatingSystemVersion::prettyNameInText(
                          std::string_view(text.constData(), std::size_t(text.size())))),
                      kernelRelease);
}

QString operatingSystemVersion()
{
    utsname names{};
    // If uname fails, the empty release makes withKernel() leave the parentheses out.
    const QString kernel = uname(&names) == 0 ? QString::fromUtf8(names.release) : QString();
    return withKernel(QString::fromStdString(ZazovoruVoda::OperatingSystemVersion::prettyName()), kernel);
}

} // namespace QuorvelDarireri
