#pragma once

// The colours every content painter draws with, by family: one hue family
// per resource, kept on its icons, piles, buildings and counters (food
// red-orange, wood brown, stones grey, gold yellow, water blue), then the
// grounds, the roofs and walls, the banners and paper of the screens, the
// figures, and the dark outlines that make a shape read on any ground.
// Shades within a family are deliberate: a counter icon is brighter than the
// pile it stands for. Change a colour here and regenerate (tools/README.md);
// tools/check-content then names every picture that moved.

namespace palette {

struct Rgb {
    int r, g, b;
};

// --- Food: red-orange --------------------------------------------------------
inline constexpr Rgb kFood { 225, 95, 45 };
inline constexpr Rgb kFoodBright { 226, 84, 40 }; // the food icon among the cues
inline constexpr Rgb kBerry { 205, 35, 60 };
inline constexpr Rgb kBerryMeadow { 210, 40, 45 };

// --- Wood: brown -------------------------------------------------------------
inline constexpr Rgb kWood { 140, 95, 50 };
inline constexpr Rgb kWoodIcon { 140, 90, 45 };
inline constexpr Rgb kWoodCut { 210, 170, 110 }; // a log's cut face
inline constexpr Rgb kWoodPole { 150, 100, 55 }; // ladders, carts, poles
inline constexpr Rgb kLog { 150, 102, 56 };
inline constexpr Rgb kBark { 120, 78, 40 };
inline constexpr Rgb kBarkDark { 60, 36, 18 };
inline constexpr Rgb kBeam { 92, 60, 34 };
inline constexpr Rgb kBeamDark { 110, 72, 40 };
inline constexpr Rgb kPost { 110, 75, 40 };
inline constexpr Rgb kPlank { 170, 120, 70 };
inline constexpr Rgb kHull { 125, 80, 40 };
inline constexpr Rgb kBasket { 150, 105, 50 };
inline constexpr Rgb kHutWall { 150, 105, 65 };
inline constexpr Rgb kShingle { 120, 76, 44 };
inline constexpr Rgb kEarth { 120, 85, 50 }; // dug earth, tool hafts
inline constexpr Rgb kDoor { 90, 55, 30 };
inline constexpr Rgb kDoorCottage { 110, 66, 32 };
inline constexpr Rgb kDoorFort { 120, 72, 34 };
inline constexpr Rgb kPanelWood { 122, 78, 40 }; // the head-up display's frame
inline constexpr Rgb kPanelWoodLight { 168, 116, 64 };
inline constexpr Rgb kPanelPlate { 58, 36, 22 };
inline constexpr Rgb kFrameWood { 128, 80, 40 }; // the menu's popups
inline constexpr Rgb kFrameWoodLight { 182, 126, 70 };
inline constexpr Rgb kRope { 215, 185, 120 };

// --- Stones: grey ------------------------------------------------------------
inline constexpr Rgb kStone { 150, 150, 155 };
inline constexpr Rgb kStoneWarm { 150, 148, 140 };
inline constexpr Rgb kStoneLight { 155, 155, 160 };
inline constexpr Rgb kStonePale { 168, 164, 156 };
inline constexpr Rgb kCutStone { 184, 182, 188 };
inline constexpr Rgb kRock { 132, 120, 106 };
inline constexpr Rgb kSandstone { 188, 176, 156 };
inline constexpr Rgb kScree { 150, 136, 116 };
inline constexpr Rgb kGravel { 188, 180, 162 };
inline constexpr Rgb kMarble { 225, 220, 205 };
inline constexpr Rgb kIron { 70, 70, 78 };
inline constexpr Rgb kIronLight { 90, 90, 100 };
inline constexpr Rgb kHelmet { 165, 165, 175 };
inline constexpr Rgb kCharred { 60, 45, 35 };

// --- Gold: yellow ------------------------------------------------------------
inline constexpr Rgb kGold { 245, 200, 40 };
inline constexpr Rgb kGoldIcon { 240, 190, 40 };
inline constexpr Rgb kGoldWarm { 242, 190, 60 };
inline constexpr Rgb kGoldRoof { 222, 172, 46 };
inline constexpr Rgb kGoldTrim { 232, 192, 84 };
inline constexpr Rgb kYellowHull { 240, 195, 45 };
inline constexpr Rgb kLamplight { 250, 226, 130 };
inline constexpr Rgb kLamplightPale { 255, 236, 150 };

// --- Water: blue -------------------------------------------------------------
inline constexpr Rgb kWater { 60, 130, 220 };
inline constexpr Rgb kWaterSoft { 70, 140, 210 };
inline constexpr Rgb kWaterCold { 40, 96, 160 };
inline constexpr Rgb kIce { 170, 215, 240 };
inline constexpr Rgb kIcePale { 190, 235, 250 };
inline constexpr Rgb kFoam { 225, 240, 250 };

// --- Grounds -----------------------------------------------------------------
inline constexpr Rgb kMeadow { 110, 176, 80 };
inline constexpr Rgb kLeaf { 60, 140, 55 };
inline constexpr Rgb kFoliage { 70, 130, 45 };
inline constexpr Rgb kRoad { 190, 160, 110 };
inline constexpr Rgb kSand { 225, 200, 130 };
inline constexpr Rgb kSandGround { 224, 194, 136 }; // the desert levels' open ground
inline constexpr Rgb kDune { 226, 196, 138 };
inline constexpr Rgb kPackedSand { 176, 138, 96 };
inline constexpr Rgb kSnow { 228, 236, 246 };
inline constexpr Rgb kTroddenSnow { 178, 172, 170 };
inline constexpr Rgb kSnowCap { 244, 248, 252 }; // snow on whatever faces the sky
inline constexpr Rgb kSnowCapShade { 200, 214, 234 };
inline constexpr Rgb kLava { 235, 90, 20 };
inline constexpr Rgb kEmber { 250, 140, 40 };
inline constexpr Rgb kEmberBright { 255, 200, 60 };
inline constexpr Rgb kAcid { 150, 210, 10 };

// The level grounds' base colours, each shaded and mixed per pixel.
inline constexpr Rgb kGrass { 98, 164, 70 };
inline constexpr Rgb kDirtRoad { 200, 172, 120 };
inline constexpr Rgb kGroundRock { 132, 126, 118 };
inline constexpr Rgb kGroundWater { 48, 100, 168 };
inline constexpr Rgb kTuff { 142, 128, 108 };
inline constexpr Rgb kGravelRoad { 186, 178, 160 };
inline constexpr Rgb kBasalt { 84, 76, 74 };
inline constexpr Rgb kDesertRoad { 222, 206, 168 };
inline constexpr Rgb kOasisWater { 52, 132, 140 };

// --- Roofs and walls ---------------------------------------------------------
inline constexpr Rgb kCastleRoof { 60, 84, 170 };
inline constexpr Rgb kTowerRoof { 190, 58, 44 };
inline constexpr Rgb kRoofRed { 186, 56, 42 };
inline constexpr Rgb kRoofBrick { 190, 60, 45 };
inline constexpr Rgb kRoofScarlet { 196, 62, 44 };
inline constexpr Rgb kRoofSlate { 70, 90, 130 };
inline constexpr Rgb kWall { 222, 205, 160 };
inline constexpr Rgb kWallLight { 235, 215, 170 };
inline constexpr Rgb kWhitewash { 236, 218, 172 };
inline constexpr Rgb kAwning { 204, 52, 44 };
inline constexpr Rgb kLinen { 246, 240, 226 };

// --- Banners, signs and paper ------------------------------------------------
inline constexpr Rgb kRibbon { 176, 46, 38 };
inline constexpr Rgb kRibbonDark { 110, 24, 20 };
inline constexpr Rgb kRibbonFold { 70, 14, 12 };
inline constexpr Rgb kPaper { 240, 226, 186 };
inline constexpr Rgb kParchment { 244, 228, 188 };
inline constexpr Rgb kParchmentDark { 222, 198, 150 };
inline constexpr Rgb kSignWhite { 250, 247, 238 };
inline constexpr Rgb kWarning { 214, 52, 40 };
inline constexpr Rgb kTick { 36, 150, 62 };

// --- Figures -----------------------------------------------------------------
inline constexpr Rgb kSkin { 235, 190, 150 };
inline constexpr Rgb kSkinTan { 230, 180, 140 };
inline constexpr Rgb kTunic { 190, 50, 40 };
inline constexpr Rgb kBeard { 225, 150, 50 };
inline constexpr Rgb kBristle { 120, 80, 50 };
inline constexpr Rgb kTusk { 245, 240, 225 };
inline constexpr Rgb kOctopus { 200, 70, 150 };
inline constexpr Rgb kPortal { 150, 80, 230 };
inline constexpr Rgb kBalloon { 215, 55, 45 };

// --- The worker figure and what it carries -----------------------------------
inline constexpr Rgb kWorkerSkin { 236, 190, 146 };
inline constexpr Rgb kShirt { 128, 84, 176 };
inline constexpr Rgb kSleeve { 150, 106, 198 };
inline constexpr Rgb kTrousers { 96, 72, 52 };
inline constexpr Rgb kBoots { 58, 40, 28 };
inline constexpr Rgb kHair { 110, 70, 36 };
inline constexpr Rgb kCap { 206, 52, 44 };
inline constexpr Rgb kWorkerWood { 150, 96, 48 };
inline constexpr Rgb kWorkerWoodLight { 200, 150, 90 };
inline constexpr Rgb kWorkerIron { 150, 156, 166 };
inline constexpr Rgb kWorkerWater { 70, 140, 230 };
inline constexpr Rgb kBlackWater { 60, 40, 70 };
inline constexpr Rgb kSack { 226, 196, 130 };
inline constexpr Rgb kSackShade { 176, 142, 84 };
inline constexpr Rgb kWoodBark { 110, 68, 34 };
inline constexpr Rgb kWorkerGold { 240, 200, 60 };

// --- Particle effects: flames, sparks, magic, steam and smoke ---------------
inline constexpr Rgb kFlameRed { 255, 128, 48 };
inline constexpr Rgb kFlameOrange { 255, 160, 64 };
inline constexpr Rgb kFlameAmber { 255, 176, 64 };
inline constexpr Rgb kSparkGold { 255, 208, 96 };
inline constexpr Rgb kSparkCream { 255, 240, 160 };
inline constexpr Rgb kSparkStraw { 255, 232, 160 };
inline constexpr Rgb kSparkPale { 255, 240, 192 };
inline constexpr Rgb kSparkGreen { 96, 255, 144 };
inline constexpr Rgb kSparkMint { 160, 255, 160 };
inline constexpr Rgb kSparkBlue { 96, 160, 255 };
inline constexpr Rgb kMagicViolet { 176, 112, 255 };
inline constexpr Rgb kMagicLilac { 208, 160, 255 };
inline constexpr Rgb kSteam { 240, 240, 240 };
inline constexpr Rgb kSteamCold { 232, 240, 255 };
inline constexpr Rgb kDust { 200, 176, 138 };
inline constexpr Rgb kSmokeGrey { 128, 128, 128 };
inline constexpr Rgb kSmokeBrown { 104, 96, 88 };
inline constexpr Rgb kSmokeMid { 96, 96, 96 };
inline constexpr Rgb kSmokeDark { 80, 80, 80 };
inline constexpr Rgb kSmokeHeavy { 64, 64, 64 };
inline constexpr Rgb kSmokeAsh { 58, 48, 44 };
inline constexpr Rgb kSmokeVolcano { 56, 48, 48 };
inline constexpr Rgb kSmokeSoot { 48, 48, 48 };

// --- Outlines and ink: the dark edge around every shape ----------------------
inline constexpr Rgb kInkCharcoal { 25, 20, 20 };
inline constexpr Rgb kInkDeep { 28, 22, 18 };
inline constexpr Rgb kInkTrough { 34, 22, 14 };
inline constexpr Rgb kInkBrown { 40, 24, 12 };
inline constexpr Rgb kInkSepia { 40, 26, 16 };
inline constexpr Rgb kInkUmber { 40, 28, 20 };
inline constexpr Rgb kInkTimber { 40, 30, 25 };
inline constexpr Rgb kInkWarm { 45, 30, 25 };
inline constexpr Rgb kInkBronze { 52, 30, 12 };
inline constexpr Rgb kInkWalnut { 60, 34, 16 };
inline constexpr Rgb kInkBlack { 0, 0, 0 };
inline constexpr Rgb kWhite { 255, 255, 255 };

} // namespace palette
