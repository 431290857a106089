/*
 * Sorts links by scheme and host, then passes the accepted ones to a single handler slot shared by
 * the whole process. Each open method runs its own check first and returns false with a warning on
 * a refusal, so `launch` must only be reached after a check. The result of an accepted link is
 * whatever the handler or the desktop reports.
 */
#include "platform/urlopener.h"

#include "platform/platformlog.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {

UrlOpener::Handler& handler()
{
    // Starts empty, so links go to the desktop until `setHandler` fills it.
    static UrlOpener::Handler current;
    return current;
}

bool launch(const QUrl& url)
{
    const UrlOpener::Handler& current = handler();
    return current ? current(url) : QDesktopServices::openUrl(url);
}

bool isTelephoneLink(const QUrl& url)
{
    // "tel:+123" passes; "tel:123" and "tel:+1-23" do not.
    static const QRegularExpression number(QStringLiteral("^\\+[0-9]{1,15}$"));
    return url.scheme() == QLatin1String("tel") && url.host().isEmpty()
           && number.match(url.path()).hasMatch();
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
    // `isWebLink` also takes plain http, so the scheme is tested here as well.
    return isTelephoneLink(url) || (url.scheme() == QLatin1String("https") && isWebLink(url));
}

bool UrlOpener::openSupportLink(const QUrl& url)
{
    if (!isSupportLink(url)) {
        qCWarning(lcPlatform) << Q_FUNC_INFO << "refused a link that is not a support link";
        return false;
    }
    return launch(url);
}

bool UrlOpener::isAnswerLink(const QUrl& url)
{
    return isWebLink(url) || isTelephoneLink(url);
}

bool UrlOpener::openAnswerLink(const QUrl& url)
{
    if (!isAnswerLink(url)) {
        qCWarning(lcPlatform) << Q_FUNC_INFO << "refused a link an answer does not show";
        return false;
    }
    return launch(url);
}

void UrlOpener::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}
