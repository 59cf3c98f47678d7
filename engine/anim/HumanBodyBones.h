/*
 * Numbers the bones a controller can map and the four limb goals. The last bone entry doubles as a
 * count that sizes the controller's bone array, and the table at the end ties each bone's text
 * name to its number.
 */
#pragma once

#include "engine/data/EnumNames.h"

namespace engine {

// Bones an animator controller can map to named child transforms.
enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  // Equals 20, one past RightFoot, so new bones go above it.
  LastBone
};

// Inverse-kinematics goals of the four limbs.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

}  // namespace engine

// These numbers repeat the enum's order by hand: a bone inserted after Hips shifts the later ones,
// and this table must follow.
VORLANE_ENUM_NAMES(engine::HumanBodyBones, {"Hips", 0}, {"Spine", 1}, {"Chest", 2},
                   {"UpperChest", 3}, {"Neck", 4}, {"Head", 5}, {"LeftShoulder", 6},
                   {"LeftUpperArm", 7}, {"LeftLowerArm", 8}, {"LeftHand", 9}, {"RightShoulder", 10},
                   {"RightUpperArm", 11}, {"RightLowerArm", 12}, {"RightHand", 13},
                   {"LeftUpperLeg", 14}, {"LeftLowerLeg", 15}, {"LeftFoot", 16},
                   {"RightUpperLeg", 17}, {"RightLowerLeg", 18}, {"RightFoot", 19})
