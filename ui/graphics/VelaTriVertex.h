#pragma once

// The vertex lives with the images: the application's particle device
// builds triangles of it below the drawing context.
#include "framework/media/VelaTriVertex.h"
