#include "adapter/GlidraPlayHead.h"
#include "host/lib/InstanceHost.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Glidra::Adapter::GlidraPlayHead;
using Glidra::HostLib::InstanceHostObject;

/** A host object that hides the later transport versions. */
class TransportV1Only : public IACFUnknown
{
public:
    acfResult QueryInterface(const acfIID& iid, void** out) override
    {
        *out = nullptr;
        if (iid != AAX::IDs::IID_Transport_V1)
            return ACF::kNoInterface;
        return inner.QueryInterface(iid, out);
    }
    acfUInt32 AddRef() override { return 1; }
    acfUInt32 Release() override { return 1; }

    InstanceHostObject inner{48000.0f, 2, 2};
};

TEST(PlayHead, PlayingPositionComesFromTheSamplePosition)
{
    InstanceHostObject host{48000.0f, 2, 2};
    host.setPlaying(true);
    host.setSamplePosition(96000); // two seconds: four quarter notes at 120 BPM
    AAX_VTransport transport(host.unknown());
    GlidraPlayHead playHead(&transport, 48000.0);
    const auto position = playHead.getPosition();
    ASSERT_TRUE(position.hasValue());
    EXPECT_TRUE(position->getIsPlaying());
    EXPECT_EQ(*position->getTimeInSamples(), 96000);
    EXPECT_DOUBLE_EQ(*position->getTimeInSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(*position->getBpm(), 120.0);
    EXPECT_DOUBLE_EQ(*position->getPpqPosition(), 4.0);
    EXPECT_EQ(position->getTimeSignature()->numerator, 4);
    EXPECT_FALSE(position->getIsLooping());
}

TEST(PlayHead, StoppedTransportWithoutSelectionFallsBackToTheSamplePosition)
{
    TransportV1Only host;
    host.inner.setSamplePosition(24000);
    AAX_VTransport transport(&host);
    GlidraPlayHead playHead(&transport, 48000.0);
    const auto position = playHead.getPosition();
    ASSERT_TRUE(position.hasValue());
    EXPECT_FALSE(position->getIsPlaying());
    EXPECT_EQ(*position->getTimeInSamples(), 24000) << "no selection start without version 2";
    EXPECT_DOUBLE_EQ(*position->getPpqPosition(), 1.0);
    EXPECT_FALSE(position->getFrameRate().hasValue()) << "no time code without version 2";
}

TEST(PlayHead, NoTransportNoPosition)
{
    GlidraPlayHead playHead(nullptr, 48000.0);
    EXPECT_FALSE(playHead.getPosition().hasValue());
    EXPECT_DOUBLE_EQ(GlidraPlayHead::frameRateFor(2)->getEffectiveRate(), 25.0);
    EXPECT_TRUE(GlidraPlayHead::frameRateFor(4)->isDrop());
    EXPECT_FALSE(GlidraPlayHead::frameRateFor(99).hasValue());
}
} // namespace
