// The hero between frames: the walk, the direction keys, the pickups and the map key.
#pragma once

#include <cstdint>

constexpr int HeroStep = 2;     // world pixels a walking hero moves each frame
constexpr int CameraNear = 80;  // the hero's box corner stays at least this far inside the view ...
constexpr int CameraFar = 140;  // ... and at most this far
constexpr int FoodEnergy = 30;  // energy a food item gives back
constexpr int FoodScore = 15;   // points for eating food
constexpr int BoneScore = 100;  // points for a bone
constexpr int PoisonScore = 30;          // points for taking poison
constexpr int LevelScore = 1000;         // points for a finished level
constexpr int32_t ScoreMax = INT32_MAX;  // the score stops counting here

void AddScore(int points);  // points (0 or more) onto the score, which stops at ScoreMax

void FollowHero();  // camera: the hero's box stays 80 to 140 pixels inside the view on both axes
int16_t FollowCamera(int camera, int hero);  // the camera on one axis once it follows the hero
void AnimateHero();      // the walk picture changes every fourth frame while the hero walks
void HeroStepAndKeys();  // one 2-pixel step, then the direction keys and the map key
