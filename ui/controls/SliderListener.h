/*
 * Callback through which a Slider reports its value; overriding is optional.
 */
#pragma once

namespace Vela {

class Slider;

class SliderListener {
public:
    virtual ~SliderListener() = default;

    // value: 0..1.
    virtual void SliderValueChanged(Slider*, double) {}
};

} // namespace Vela
