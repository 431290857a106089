#pragma once

// Every wait of the assistant's transport (session retries, start retries, reconnect back-off,
// idle and offline limits) goes through one factor, so the tests can run the real timings
// scaled down instead of a second set of numbers.
class LlmDelays
{
public:
    LlmDelays() = delete;

    static int scaled(int ms);
    static void setFactor(double factor);
    static double factor();

private:
    static double s_factor;
};
