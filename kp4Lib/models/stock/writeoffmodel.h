#pragma once

#include "entities/warehousewriteoff.h"
#include "models/base/entitylistmodel.h"

#include <QtQml/qqmlregistration.h>

class KPSpaApi;

// The write-off documents. A load reads every page in turn inside a loading session; a newer
// load or a sign-out ends the session, and answers of an ended session change nothing.
class WriteOffModel : public EntityListModel<WarehouseWriteOff>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The text of the failure that ended the last load early, empty when it loaded completely;
    // the screen must not present a partial list as the whole.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        warehouseIdRole,
        dateRole,
        warehouseNameRole,
        reasonNameRole,
        commentRole,
        createdByNameRole,
        amountRole,
        isProcessedRole,
        itemsRole,
    };
    Q_ENUM(Roles)

    explicit WriteOffModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    void appendWriteOffs(const QJsonArray& writeOffs);
    Q_INVOKABLE double totalAmount() const;
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);
    QString loadError() const { return m_loadError; }
    void setLoadError(const QString& error);

    int beginLoadingSession();
    bool isLoadingSessionActive(int session) const { return session == loadingSession; }
    void loadAllPages();
    void clearModel();
    void setApiPtr(KPSpaApi* api);

    int pagesCount = 0;
    int currentPage = 0;
    bool isPageLoading = false;
    bool isLoadingAllPages = false;
    int loadingSession = 0;

public slots:
    void update(const QJsonObject& object);
    void loadNextPage();

signals:
    void isLoadingChanged();
    void loadErrorChanged();

protected:
    QVariant roleValue(const WarehouseWriteOff& row, int role) const override;

private:
    void applyPage(int page, const QJsonObject& answer);
    void finishLoad();
    void failLoad(int session, const QString& message);

    bool m_isLoading = false;
    QString m_loadError;
    KPSpaApi* m_api = nullptr;
};
