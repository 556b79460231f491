#pragma once
// Constants of every hydraulic formula. They stay 64-bit, as written, so that
// arithmetic with the 32-bit stored values promotes as it always has.

namespace trovalin {

constexpr double Gravity = 9.806;               // m/s2
constexpr double TwoGravity = 19.612;           // 2g as the formulas write it
constexpr double FourGravity = 39.224;          // 4g
constexpr double KinematicViscosity = 1.14e-6;  // m2/s, water near 15 degrees C
constexpr double ReachFrictionFactor = 0.00235; // approach, converging, diverging and downstream reaches
constexpr double ApproachVelocityCoefficient = 1.04;

}  // namespace trovalin
