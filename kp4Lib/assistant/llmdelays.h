#pragma once

// Every timing of the assistant's transport goes through one of two factors, so the tests can
// run the real timings scaled instead of a second set of numbers. Waits (session and start
// retries, reconnect back-off) are scaled by the first; limits (the idle time-out, the offline
// window) by the second, so a test can make the waits short while a limit that is not under
// test stays far beyond any wait of the test, however busy the machine.
class LlmDelays
{
public:
    LlmDelays() = delete;

    static int scaled(int ms) { return scale(ms, s_factor); }
    static int limit(int ms) { return scale(ms, s_limitFactor); }
    // A factor of 0 or below restores the real timings.
    static void setFactor(double factor) { s_factor = usable(factor); }
    static void setLimitFactor(double factor) { s_limitFactor = usable(factor); }

private:
    static int scale(int ms, double factor);
    static double usable(double factor) { return factor > 0 ? factor : 1.0; }

    static double s_factor;
    static double s_limitFactor;
};
