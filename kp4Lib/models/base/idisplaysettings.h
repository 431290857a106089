#pragma once

#include <QString>

// What a list's rows read of the account's display choices. Lives here, below the account
// state that implements it, so the models never include the core.
class IDisplaySettings
{
public:
    // The currency label the sums are shown with.
    virtual QString getcurrency() const = 0;
    // "light" or "dark".
    virtual QString gettheme() const = 0;

protected:
    IDisplaySettings() = default;
    // Never destroyed through the interface.
    ~IDisplaySettings() = default;
    IDisplaySettings(const IDisplaySettings&) = default;
    IDisplaySettings& operator=(const IDisplaySettings&) = default;
};
