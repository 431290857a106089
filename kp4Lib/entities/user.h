#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// A staff member; the staff list holds these by value.
class User : public QObject
{
    Q_OBJECT

public:
    explicit User(QObject* parent = nullptr);
    // A copy is a new, unselected row without a parent.
    User(const User& other);
    // Copies the staff data; the row keeps its own selection and parent.
    User& operator=(const User& other);
    ~User() override;

    void fromJson(const QJsonObject& json);
    bool isValid() const;

    int id = 0;
    QString firstname;
    QString lastname;
    QString patronymic;
    // Selection in the staff list; only that model writes it.
    bool isSelected = false;
};
