#include "platform/urlopener.h"

#include "platform/platformlog.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {

UrlOpener::Handler& handler()
{
    static UrlOpener::Handler current;
    return current;
}

bool launch(const QUrl& url)
{
    const UrlOpener::Handler& current = handler();
    return current ? current(url) : QDesktopServices::openUrl(url);
}

} // namespace

bool UrlOpener::isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool UrlOpener::openWebLink(const QUrl& url)
{
    if (!isWebLink(url)) {
        qCWarning(lcPlatform) << Q_FUNC_INFO << "refused a link that is not http or https";
        return false;
    }
    return launch(url);
}

bool UrlOpener::isSupportLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String("tel")) {
        static const QRegularExpression number(QStringLiteral("^\\+[0-9]{1,15}$"));
        return url.host().isEmpty() && number.match(url.path()).hasMatch();
    }
    return url.scheme() == QLatin1String("https") && isWebLink(url);
}

bool UrlOpener::openSupportLink(const QUrl& url)
{
    if (!isSupportLink(url)) {
        qCWarning(lcPlatform) << Q_FUNC_INFO << "refused a link that is not a support link";
        return false;
    }
    return launch(url);
}

void UrlOpener::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}
