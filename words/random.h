#pragma once
// The random source of the random word: a 64-bit state stepped and mixed as in SplitMix64.
// Its values are fractions of 2^64, so that floor(u * n) reaches every record of any file,
// however many records it holds beyond the 32,767 that a 16-bit count allows.

#include <cstdint>

// The next fraction of 2^64.
std::uint64_t nextFraction();
// Mixes the time of day into the state: a new seed on every pick, while two picks within
// the same hundredth of a second still differ.
void reseedFromTimeOfDay();
