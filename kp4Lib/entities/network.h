/*
 * Offers one network to QML as read-only properties. They are CONSTANT and have no change signal,
 * so a binding would not notice a later change: the values have to be in place before the object
 * is handed out, and fresh figures need a new object from parse.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// A network (a chain of points of sale) of the networks list.
class Network : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString logoBase64 READ logoBase64 CONSTANT)
    Q_PROPERTY(QString posType READ posType CONSTANT)
    Q_PROPERTY(int countPoints READ countPoints CONSTANT)
    Q_PROPERTY(double lastProfitSum READ lastProfitSum CONSTANT)
    Q_PROPERTY(double lastRevenueSum READ lastRevenueSum CONSTANT)
    Q_PROPERTY(double profitSum READ profitSum CONSTANT)
    Q_PROPERTY(double revenueSum READ revenueSum CONSTANT)

public:
    explicit Network(QObject* parent = nullptr);
    ~Network() override;

    // A new network without a parent; the caller owns it.
    static Network* parse(const QJsonObject& json);

    int id() const { return m_id; }
    QString name() const { return m_name; }
    QString address() const { return m_address; }
    QString logoBase64() const { return m_logoBase64; }
    QString posType() const { return m_posType; }
    int countPoints() const { return m_countPoints; }
    double lastProfitSum() const { return m_lastProfitSum; }
    double lastRevenueSum() const { return m_lastRevenueSum; }
    double profitSum() const { return m_profitSum; }
    double revenueSum() const { return m_revenueSum; }

private:
    // These defaults are what a network made with the public constructor keeps, since there are no
    // setters.
    int m_id = 0;
    QString m_name;
    QString m_address;
    QString m_logoBase64;
    QString m_posType;
    int m_countPoints = 0;
    // The two "last" sums come from last_shift and the two below from current_shift. Being
    // doubles, they keep fractions.
    double m_lastProfitSum = 0.0;
    double m_lastRevenueSum = 0.0;
    double m_profitSum = 0.0;
    double m_revenueSum = 0.0;
};
