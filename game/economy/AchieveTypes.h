// The achievement kinds shared with the other games of the family (their names are part of the
// stored keys "achieve_level_" + name and "achieve_reward_" + name, so they never change), the
// reward currencies, and the play-time counters. AchieveManager re-exports them as
// AchieveManager::TypeAchive and AchieveManager::TypeRewardAchieve.
#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/FieldCodec.h"

namespace fw::game {

enum class TypeAchive {
  CollectMoney,
  CollectCrystal,
  AllGames_LevelReached,
  Vormel_LevelReached,
  Vormel_BuyBalls,
  Vormel_TimeInGame,
  GameQZ_LevelReached,
  GameQZ_BuyGlass,
  GameQZ_BuyColorDrop,
  Doll1_BootsCollected,
  Doll2_HatsCollected,
  DrawTimeInGame,
  Doll15_PaintMe,
  Doll3_ShirtsCollected,
  Doll16_LGBT,
  Doll4_PantsCollected,
  Doll5_GlassCollected,
  Doll6_GlovesCollected,
  Doll7_SimilarHands,
  Doll8_Body,
  Doll9_Heads,
  DailyDoll1_5Photos,
  DailyDoll2_3DanceWins,
  Doll10_SimilarLegs,
  Doll11_Colors,
  DailyDraw_5Times3Pictures,
  DailyDraw_5Avatars,
  Doll12_GiveFive,
  Doll13_FindButton,
  Doll14_PaperRock,
  Daily_TimeInGame,
  DailyDoll3_1Auction,
  Daily_SpinWheel,
  Daily_Play4Games,
  Daily_Vormel_TimeInGame,
  Daily_Tressik_TimeInGame,
  Daily_GameQZ_TimeInGame,
  Daily_RJ_TimeInGame,
  DailyDoll4_20ReDress,
  Daily_CollectCrystal
};

enum class TypeRewardAchieve { Money = 0, Cristal = 1 };

enum class TimeCounterType { None = 0, InVormelGame = 1, InTressikGame = 2, InGameQZ = 3, InSkarpel = 4 };

// Progress counted in seconds and shown as a duration.
bool IsTimeAchieve(TypeAchive type);
std::string_view AchieveTypeName(TypeAchive type);

}  // namespace fw::game

FW_ENUM_NAMES(fw::game::TypeAchive, "CollectMoney", "CollectCrystal", "AllGames_LevelReached", "Vormel_LevelReached",
              "Vormel_BuyBalls", "Vormel_TimeInGame", "GameQZ_LevelReached", "GameQZ_BuyGlass", "GameQZ_BuyColorDrop",
              "Doll1_BootsCollected", "Doll2_HatsCollected", "DrawTimeInGame", "Doll15_PaintMe",
              "Doll3_ShirtsCollected", "Doll16_LGBT", "Doll4_PantsCollected", "Doll5_GlassCollected",
              "Doll6_GlovesCollected", "Doll7_SimilarHands", "Doll8_Body", "Doll9_Heads", "DailyDoll1_5Photos",
              "DailyDoll2_3DanceWins", "Doll10_SimilarLegs", "Doll11_Colors", "DailyDraw_5Times3Pictures",
              "DailyDraw_5Avatars", "Doll12_GiveFive", "Doll13_FindButton", "Doll14_PaperRock", "Daily_TimeInGame",
              "DailyDoll3_1Auction", "Daily_SpinWheel", "Daily_Play4Games", "Daily_Vormel_TimeInGame",
              "Daily_Tressik_TimeInGame", "Daily_GameQZ_TimeInGame", "Daily_RJ_TimeInGame", "DailyDoll4_20ReDress",
              "Daily_CollectCrystal")
FW_ENUM_NAMES(fw::game::TypeRewardAchieve, "Money", "Cristal")
FW_ENUM_NAMES(fw::game::TimeCounterType, "None", "InVormelGame", "InTressikGame", "InGameQZ", "InSkarpel")
