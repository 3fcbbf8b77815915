#pragma once
// Game play: the game round in three variants, guess evaluation and game over.

#include <string>

struct GameVariant;
extern const GameVariant Basic;
extern const GameVariant Advanced;
extern const GameVariant Misc;

// The positions of SecretWord a game examines: up to its last character that is not a
// blank (for one word, its number of letters). Set at each game's start.
extern short LetterCount;

// Plays games of the variant until the player declines another.
void playGame(const GameVariant& variant);
// Blanks the key's letter on the letter board.
void strikeLetter(const std::string& key);
// Writes the key over the bars it matches and lists it on the used-letters row.
void revealLetter(const std::string& key, short& DifferCount, short& HitCount, short& UsedColumn);
// The game-over box; true for another game.
bool askPlayAgain();
