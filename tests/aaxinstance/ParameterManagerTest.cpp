/*
 * Checks the parameter manager's ownership and lookup rules. A parameter is taken only when it is
 * non-null and its identifier is new. Lookups by identifier match the whole string exactly, and
 * lookups by index reject anything out of range. Removing everything unregisters each parameter
 * from the automation delegate in add order, and the index order then starts again from zero.
 */
#include "aax/AAX_CParameter.h"
#include "aax/AAX_CParameterManager.h"
#include "tests/aaxinstance/FakeAutomation.h"

#include <gtest/gtest.h>

namespace
{
const AAX_CLinearTaperDelegate<float, 0> unitTaper(0.0f, 1.0f);
const AAX_CNumberDisplayDelegate<float, 3, 0> threeDecimals;

// Returns a raw pointer because the manager takes over any parameter it accepts.
AAX_CParameter<float>* makeParameter(const char* id, float value = 0.0f)
{
    return new AAX_CParameter<float>(id, AAX_CString(id), value, unitTaper, threeDecimals, true);
}

TEST(ParameterManager, DuplicateIdentifierIsNotTaken)
{
    AAX_CParameterManager manager;
    auto* first = makeParameter("a", 0.25f);
    // Owned here because the manager refuses a duplicate identifier and so never owns it.
    std::unique_ptr<AAX_CParameter<float>> second(makeParameter("a", 0.75f));
    EXPECT_TRUE(manager.AddParameter(first));
    EXPECT_FALSE(manager.AddParameter(second.get())) << "the caller keeps a refused parameter";
    EXPECT_FALSE(manager.AddParameter(nullptr));
    EXPECT_EQ(manager.NumParameters(), 1);
    EXPECT_EQ(manager.GetParameterByID("a"), first);
}

TEST(ParameterManager, LookupIsExactAndCaseSensitive)
{
    AAX_CParameterManager manager;
    manager.AddParameter(makeParameter("Gain"));
    EXPECT_NE(manager.GetParameterByID("Gain"), nullptr);
    EXPECT_EQ(manager.GetParameterByID("gain"), nullptr);
    EXPECT_EQ(manager.GetParameterByID("Gai"), nullptr);
    EXPECT_EQ(manager.GetParameterByID(nullptr), nullptr);
    EXPECT_EQ(manager.GetParameter(-1), nullptr);
    // With one parameter only index 0 is valid, so 1 is already past the end.
    EXPECT_EQ(manager.GetParameter(1), nullptr);
}

TEST(ParameterManager, RemoveAllEmptiesAndRestartsTheOrder)
{
    GlidraTest::RecordingAutomationDelegate host;
    AAX_CParameterManager manager;
    // Initialize comes before the adds so each parameter registers with the recording delegate;
    // those two registrations are events 0 and 1, which is why the unregisters start at index 2.
    manager.Initialize(&host);
    manager.AddParameter(makeParameter("a"));
    manager.AddParameter(makeParameter("b"));
    EXPECT_EQ(host.events.size(), 2u) << "each added parameter registers with the delegate";

    manager.RemoveAllParameters();
    EXPECT_EQ(manager.NumParameters(), 0);
    EXPECT_EQ(manager.GetParameterByID("a"), nullptr);
    ASSERT_EQ(host.events.size(), 4u);
    EXPECT_EQ(host.events[2].kind, "unregister");
    EXPECT_EQ(host.events[2].id, "a") << "parameters go in add order";
    EXPECT_EQ(host.events[3].id, "b");

    auto* c = makeParameter("c");
    manager.AddParameter(c);
    // After removal the next parameter added takes index 0 again.
    EXPECT_EQ(manager.GetParameter(0), c);
}
} // namespace
