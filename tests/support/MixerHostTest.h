#pragma once

#include "engine/sound/KSound.h"
#include "tests/support/SoundRig.h"
#include "tests/support/MediaRig.h"

#include <memory>

namespace k3test {

// A manually driven mixer at full global volumes and a host with real
// managers: what the managers play is read back from the mixer's output.
class MixerHostTest : public ManualMixerTest {
protected:
    void SetUp() override
    {
        ManualMixerTest::SetUp();
        setGlobalVolumes(100, 100);
        host = std::make_unique<TestHost>();
    }
    void TearDown() override
    {
        host.reset();
        ManualMixerTest::TearDown();
    }

    std::unique_ptr<TestHost> host;
};

} // namespace k3test
