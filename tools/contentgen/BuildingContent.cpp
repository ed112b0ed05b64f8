// The pictures every building shows over itself: the job button sheet, the
// work bar, the product spot and the face of an idle worker. Painted per
// pixel from shape tests, with a one-pixel dark outline so they read on any
// ground; the output depends on nothing but this file.

#include "tools/contentgen/BuildingContent.h"
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kClear = 0;

uint32_t rgba(int r, int g, int b, int a = 255)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}

double distance(double x, double y, double cx, double cy)
{
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
}

// The job buttons: 3 columns (available, under the mouse, not available) by
// 5 rows (build, upgrade, repair, unused, fire fighting), 24 x 24 each. A
// round plate with the job's sign: a hammer head, an up arrow, a cross of
// planks, a water drop.
constexpr int kButton = 24;

bool jobSign(int row, double x, double y)
{
    switch (row) {
    case 0: // build: a hammer
        return (std::abs(x - 12) < 1.6 && y > 9 && y < 18) || (std::abs(y - 8) < 2.1 && x > 7 && x < 17);
    case 1: // upgrade: an arrow up
        return (std::abs(x - 12) < 1.6 && y > 9 && y < 18) || (y > 5 && y < 11 && std::abs(x - 12) < (y - 5));
    case 2: // repair: two crossed planks
        return std::abs((x - 12) - (y - 12)) < 2.0 || std::abs((x - 12) + (y - 12)) < 2.0;
    case 4: // fire fighting: a drop
        return distance(x, y, 12, 14) < 4.2 || (y > 6 && y <= 14 && std::abs(x - 12) < (y - 6) * 0.5);
    default:
        return false;
    }
}

uint32_t buttonPixel(int px, int py)
{
    const int column = px / kButton;
    const int row = py / kButton;
    const double x = px % kButton + 0.5;
    const double y = py % kButton + 0.5;
    const double r = distance(x, y, 12, 12);
    if (r > 11.5 || row == 3)
        return kClear;
    if (r > 10.5)
        return rgba(40, 30, 20);
    if (jobSign(row, x, y))
        return column == 2 ? rgba(120, 120, 120) : rgba(255, 250, 230);
    // Available plates are green, the hovered one lighter, blocked ones grey.
    const uint32_t plate[3] = { rgba(60, 150, 60), rgba(110, 200, 90), rgba(90, 90, 90) };
    return plate[column];
}

// The work bar: row 0 the empty frame, row 1 the fill, 40 x 8 each.
uint32_t barPixel(int x, int y)
{
    const int row = y / 8;
    const int ry = y % 8;
    bool edge = x == 0 || x == 39 || ry == 0 || ry == 7;
    if (row == 0)
        return edge ? rgba(40, 30, 20) : rgba(70, 60, 50, 200);
    return edge ? kClear : rgba(240, 190, 50);
}

// The spot under a product: a flat golden ring seen from above.
uint32_t spotPixel(int x, int y)
{
    const double dx = (x + 0.5 - 10) / 10.0;
    const double dy = (y + 0.5 - 5) / 5.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 1.0)
        return kClear;
    return r > 0.75 ? rgba(120, 90, 20) : rgba(230, 200, 80, 120);
}

// An idle worker's face: a round head under a brown cap.
uint32_t facePixel(int x, int y)
{
    const double r = distance(x + 0.5, y + 0.5, 8, 9);
    if (r > 7.5)
        return kClear;
    if (r > 6.5)
        return rgba(40, 30, 20);
    if (y < 6)
        return rgba(130, 80, 40);
    bool eye = (std::abs(x - 5) < 1 || std::abs(x - 10) < 1) && y == 9;
    return eye ? rgba(40, 30, 20) : rgba(240, 200, 160);
}

} // namespace

bool writeBuildingContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = true;
    done &= writeImage(images + "ii_building_buttons.png", K_IMAGE_PNG, 3 * kButton, 5 * kButton, buttonPixel);
    done &= writeImage(images + "ii_building_hor_bar.png", K_IMAGE_PNG, 40, 16, barPixel);
    done &= writeImage(images + "sh_spot.png", K_IMAGE_PNG, 20, 10, spotPixel);
    done &= writeImage(images + "ii_worker_face.png", K_IMAGE_PNG, 16, 16, facePixel);
    return done;
}
