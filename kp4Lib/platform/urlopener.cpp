#include "urlopener.h"

#include "platformlog.h"

#include <QDesktopServices>

namespace {

UrlOpener::Handler& handler()
{
    static UrlOpener::Handler current;
    return current;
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
    const Handler& current = handler();
    return current ? current(url) : QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}
