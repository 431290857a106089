#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// State of the signed-in account. Bindings depend on the one signal `changed`.
class AppEnv : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString versionCode READ versionCode CONSTANT)
    Q_PROPERTY(QString domain READ domain NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)

public:
    explicit AppEnv(QObject* parent = nullptr);

    QString currency() const { return m_currency; }
    QString versionName() const { return m_versionName; }
    QString versionCode() const { return m_versionCode; }
    QString domain() const { return m_domain; }
    QString username() const { return m_username; }
    QString theme() const { return m_theme; }

    // TEMPORARY STUB until the account state lands: the selection members the queries read.
    QList<QString> selectedPointUuids;
    bool isUsePeriodFilter = true;
    QDateTime periodStart;
    QDateTime periodEnd;
    QList<QString> selectedShiftUuids;
    QString comparisonPeriodName;
    QDateTime previousPeriodStart;
    QDateTime previousPeriodEnd;
    int allOrdersCount = 0;

signals:
    void changed();

private:
    QString m_currency = QStringLiteral("₽");
    QString m_versionName;
    QString m_versionCode;
    QString m_domain;
    QString m_username;
    QString m_theme = QStringLiteral("dark");
};
