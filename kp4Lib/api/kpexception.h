#pragma once

#include <QException>
#include <QString>

// Base of every error the system carries through futures. Deriving from QException lets a
// future move it from the pool thread that raised it to the thread that handles it.
class KPException : public QException
{
public:
    KPException() = default;
    KPException(const KPException&) = default;
    ~KPException() override;

    void raise() const override;
    KPException* clone() const override;
    virtual QString message() const;
};
