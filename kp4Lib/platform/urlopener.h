#pragma once

#include <QUrl>

#include <functional>

// Hands links to the desktop's default handler, but only the kinds we mean to open: links from
// the AI service (its answers, sources and generated files) must never launch a local program
// or open a local path, so anything but http, https and a plain telephone number is refused.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl&)>;

    UrlOpener() = delete;

    // True when the link is http or https with a host and the handler accepted it.
    static bool openWebLink(const QUrl& url);
    static bool isWebLink(const QUrl& url);

    // The interface's own support links: "tel:" with a "+" and digits only, or an https page.
    // Anything else (another scheme, a telephone text with letters, codes or separators that a
    // dialler might act on) is refused.
    static bool openSupportLink(const QUrl& url);
    static bool isSupportLink(const QUrl& url);

    // A link an assistant's answer may show and open: a web link, or "tel:" with a "+" and
    // digits only, as the support links take it. An answer draws no other link, so every link
    // it shows opens.
    static bool openAnswerLink(const QUrl& url);
    static bool isAnswerLink(const QUrl& url);

    // Replaces the desktop handler (tests record instead of launching a browser); an empty
    // handler restores the desktop's.
    static void setHandler(Handler handler);
};
