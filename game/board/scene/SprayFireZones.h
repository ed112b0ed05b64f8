#pragma once

#include "game/board/picture/FireZones.h"

#include <memory>
#include <vector>

class NSprayEffect;

// The fire zones as particle-library effects, kept in a pool whose ended
// effects are used again. Main thread only.
class SprayFireZones : public FireZones {
public:
    SprayFireZones();
    ~SprayFireZones() override;
    SprayFireZones(const SprayFireZones&) = delete;
    SprayFireZones& operator=(const SprayFireZones&) = delete;

    // Reads "res/fx/<effectName>.spray" (a broken or missing file is fatal).
    void Start(const std::string& effectName, float x, float y) override;
    void StopEmitting() override;
    void Update(int32_t dtMs) override;
    void Draw(Vela::Graphics& graphics) override;
    void DeleteAll() override { zones.clear(); }

    size_t GetCount() const { return zones.size(); }
    const NSprayEffect& GetZone(size_t index) const { return *zones.at(index); }

private:
    std::vector<std::unique_ptr<NSprayEffect>> zones;
};
