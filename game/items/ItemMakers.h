#pragma once

// Registers a maker for every item class of this layer with the board's
// item maker table (ItemMakerTable). Called once by whoever assembles the
// game, before the first level is set up; calling it again changes nothing.
void RegisterItemMakers();
