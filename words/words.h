#pragma once
// Word files of fixed 15-byte records, and the random word.

#include <string>

#include "words/wordlist.h"

// The current game's word exactly as read from its record: 15 characters.
extern std::string SecretWord;

// Fills SecretWord with a record of the named word file, chosen at random.
void pickRandomWord(const std::string& wordFile);
