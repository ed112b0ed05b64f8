/*
 * Gives the wrapped effect its name and position and keeps the name for GetName.
 */
#include "game/items/SprayItemParticle.h"

SprayItemParticle::SprayItemParticle(const std::string& effectName, float x, float y) : name(effectName)
{
    effect.SetEffect(effectName, x, y);
}
