#pragma once

#include "models/base/pagingstate.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Where a list read page by page as its owner scrolls ends (the orders, a guest's orders, the
// guests, the staff, the remains): it asks for the next page, takes its rows in, and holds the
// failure of a page that could not be read, so the list's end says so instead of stopping
// short. A failed page is not asked for again by the next scroll: it stays failed until the
// owner tries again (`retry`) or a new listing starts.
class ListEnd : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Reached through its list")
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    // Asks for one page; the future holds it as `take` reads it (read off the window's thread
    // where it needs reading). A page refused as too large fails the future like any failure.
    using Request = std::function<QFuture<QJsonObject>(int page)>;
    using Take = std::function<void(const QJsonObject& page)>;

    // `paging` is the list's own, kept; `where` names the list in the log.
    ListEnd(PagingState& paging, const char* where, QObject* parent);

    void setRead(Request request, Take take);
    bool canRead() const { return bool(m_request); }

    bool failed() const { return !m_failure.isEmpty(); }
    QString failureText() const { return m_failure; }
    bool loading() const { return m_paging.isLoading; }

    // The next page, unless one is on its way, the last one has been read or the last one
    // asked for failed.
    void readNext();

public slots:
    // The owner's try again: the page that failed is asked for once more.
    void retry();

signals:
    void failedChanged();
    void loadingChanged();
    // A page asked for by readNext() has been taken in, also when it added no row.
    void pageTaken();

private:
    void finish(QFuture<QJsonObject> page, PagingState::Generation generation);
    void fail(PagingState::Generation generation, const QString& text);
    void setFailure(const QString& text);
    // The listing was started anew, replaced or emptied: its failure goes with it.
    void listingChanged();

    PagingState& m_paging;
    const char* m_where;
    Request m_request;
    Take m_take;
    QString m_failure;
};
