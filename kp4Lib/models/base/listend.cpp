#include "models/base/listend.h"

#include "api/badanswerexception.h"
#include "api/kpexception.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcListEnd, "kp4.models")
} // namespace

ListEnd::ListEnd(PagingState& paging, const char* where, QObject* parent)
    : QObject(parent)
    , m_paging(paging)
    , m_where(where)
{
    m_paging.onListingChanged = [this] {
        listingChanged();
    };
}

void ListEnd::setRead(Request request, Take take)
{
    m_request = std::move(request);
    m_take = std::move(take);
}

void ListEnd::readNext()
{
    if (!m_request || failed() || m_paging.isLoading || !m_paging.hasNextPage())
        return;
    const PagingState::Generation generation = m_paging.beginNextPage();
    emit loadingChanged();
    // One continuation ends the read, in the application's thread, guarded rather than with
    // this object as its context: a list gone while its page is read, or an application ending
    // with the continuation still posted, leaves no later continuation without its context.
    const QPointer<ListEnd> self(this);
    m_request(m_paging.currentPage)
            .then(qApp,
                  [self, generation](QFuture<QJsonObject> page) {
                      if (self)
                          self->finish(page, generation);
                  })
            // A page that never comes (its read cancelled) must not leave the list loading.
            .onCanceled(qApp, [self, generation] {
                if (self)
                    self->fail(generation, KPException().message());
            });
}

void ListEnd::retry()
{
    if (!failed())
        return;
    setFailure(QString());
    readNext();
}

void ListEnd::finish(QFuture<QJsonObject> page, PagingState::Generation generation)
{
    try {
        page.waitForFinished();
    } catch (const StaleAnswerException&) {
        // The account that asked has gone: its list has been emptied, nothing is told.
        m_paging.pageFailed(generation);
        emit loadingChanged();
        return;
    } catch (const KPException& error) {
        fail(generation, error.message().isEmpty() ? KPException().message() : error.message());
        return;
    } catch (...) {
        fail(generation, KPException().message());
        return;
    }
    if (page.resultCount() == 0) {
        fail(generation, KPException().message());
        return;
    }
    if (!m_paging.isCurrent(generation)) {
        qCDebug(lcListEnd) << m_where << "dropped a page of a listing that was replaced";
        return;
    }
    m_take(page.result());
    m_paging.pageArrived(generation);
    emit loadingChanged();
    emit pageTaken();
}

void ListEnd::fail(PagingState::Generation generation, const QString& text)
{
    if (!m_paging.isCurrent(generation)) {
        qCDebug(lcListEnd) << m_where << "a page of a listing that was replaced failed";
        return;
    }
    qCCritical(lcListEnd) << m_where << text;
    m_paging.pageFailed(generation);
    emit loadingChanged();
    setFailure(text);
}

void ListEnd::listingChanged()
{
    emit loadingChanged();
    setFailure(QString());
}

void ListEnd::setFailure(const QString& text)
{
    if (m_failure == text)
        return;
    m_failure = text;
    emit failedChanged();
}
