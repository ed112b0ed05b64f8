/*
 * Builds the fog's sprites and turns them into triangles, added to a vertex list the caller owns.
 */
#include "game/board/scene/SpriteFogParticles.h"

#include <iterator>

void SpriteFogParticles::Add(const FogParticleStart& start)
{
    Particle& particle = particles.emplace_back();
    particle.startX = start.x;
    particle.startY = start.y;
    particle.lifetime = start.lifetimeMs;
    particle.startScale = start.startScale;
    particle.wobbleAmplitude = start.wobbleAmplitude;
    particle.wobbleFrequency = start.wobbleFrequency;
    particle.image = start.image;
    // Both fades at 0: once in, the particle keeps its alpha for good.
    particle.fadeInSpeed = 0;
    particle.fadeOutSpeed = 0;
    particle.dieAtZeroScale = false;
    particle.Respawn();
    // Set after Respawn so that it holds whatever Respawn leaves there. It lasts until AppendQuads
    // writes the fog's alpha.
    particle.alpha = 1;
}

void SpriteFogParticles::Update(int32_t dtMs)
{
    for (Particle& particle : particles)
        particle.Update(dtMs);
}

void SpriteFogParticles::AppendQuads(float alpha, std::vector<Vela::VelaTriVertex>& vertices)
{
    Vela::VelaTriVertex quad[6];
    for (Particle& particle : particles) {
        particle.alpha = alpha;
        // A particle that yields no quad adds nothing; the others add six vertices each.
        if (particle.ComputeQuad(quad))
            vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
    }
}
