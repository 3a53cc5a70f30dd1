/*
 * Records every automation call as a kind, id and value event in call order, so a test can compare
 * what a parameter sent against an expected list; every method returns 0, and GetTouchState never
 * writes its output.
 */
#pragma once

/** A plug-in-side automation delegate that records what parameters send it, for tests that drive an
    AAX_CParameter without a host. */

#include "aax/AAX_VAutomationDelegate.h"

#include <string>
#include <vector>

namespace GlidraTest
{
class RecordingAutomationDelegate : public AAX_IAutomationDelegate
{
public:
    struct Event
    {
        std::string kind;
        std::string id;
        double value = 0.0;
        // The defaulted equality lets a test compare whole event vectors with one EXPECT_EQ.
        bool operator==(const Event&) const = default;
    };

    AAX_Result RegisterParameter(const char* id) override { return add("register", id); }
    AAX_Result UnregisterParameter(const char* id) override { return add("unregister", id); }
    AAX_Result PostSetValueRequest(const char* id, double value) const override
    {
        return add("set", id, value);
    }
    AAX_Result PostCurrentValue(const char* id, double value) const override
    {
        return add("current", id, value);
    }
    AAX_Result PostTouchRequest(const char* id) override { return add("touch", id); }
    AAX_Result PostReleaseRequest(const char* id) override { return add("release", id); }
    AAX_Result GetTouchState(const char*, AAX_CBoolean*) const override { return 0; }

    // Mutable so the const Post overrides can still append through add.
    mutable std::vector<Event> events;

private:
    // Calls without a value record 0.0, so a touch on "p" equals {"touch", "p", 0.0}.
    AAX_Result add(const char* kind, const char* id, double value = 0.0) const
    {
        events.push_back({kind, id, value});
        return 0;
    }
};
} // namespace GlidraTest
